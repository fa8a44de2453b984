#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QPointer>
#include <QRgb>
#include <QString>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace kestrovale {

class DeskTooltip;
class LevelHistory;

/// The dictation panel's round microphone button: a 60-pixel circle in an
/// 84-pixel tap area, red while recording and the accent otherwise, with a
/// soft shadow of its own colour, a white "stop" or "mic" icon, a white
/// progress ring while a pack is prepared (spinning while none is measured),
/// a ring that swells with the newest microphone level while listening and
/// a slow pulse that invites speaking. Shows what it is handed; a tap runs
/// `onTap`.
class DictationMicButton : public DeskControl
{
    Q_OBJECT

public:
    static constexpr QRgb recordingColor = 0xFFFF453A;
    static constexpr int areaSize = 84;
    static constexpr double circleSize = 60;
    static constexpr int pulseMs = 2000;
    static constexpr int spinMs = 1000;

    explicit DictationMicButton(QWidget *parent = nullptr);
    ~DictationMicButton() override;

    void setRecording(bool recording);
    void setListening(bool listening);
    /// The preparation's share from 0 to 1; none hides the ring.
    void setProgress(std::optional<double> progress);
    /// The levels the ring follows; it repaints on each of their changes.
    void setLevels(LevelHistory *levels);
    void setLabel(const QString &label);
    void setOnTap(std::function<void()> onTap);
    /// Runs `onTap` as a tap does (assistive technology's press).
    void press();

    bool recording() const { return m_recording; }
    bool listening() const { return m_listening; }
    std::optional<double> progress() const { return m_progress; }
    QString label() const { return m_label; }
    /// Red while recording, else the accent.
    QRgb color() const;
    /// "Label · Shift+Ctrl+D" in this platform's wording.
    QString tooltipText() const;
    DeskTooltip *tooltip() const { return m_tooltip; }
    /// What assistive technology reads as the value: "Preparing… 40%", or
    /// empty without a progress.
    QString accessibleValue() const;

    /// The progress ring spins without a value (a progress of 0).
    bool ringSpins() const;
    /// The level ring's diameter and border strength, or none when not drawn.
    std::optional<double> levelRingDiameter() const;
    std::optional<double> levelRingStrength() const;
    /// The pulse ring's scale and strength, or none when not drawn.
    std::optional<double> pulseScale() const;
    std::optional<double> pulseStrength() const;
    /// The pulse, once it was first wanted (tests move it with setCurrentTime).
    QVariantAnimation *pulse() const { return m_pulse; }
    QVariantAnimation *spin() const { return m_spin; }

    QSize sizeHint() const override { return {areaSize, areaSize}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;

private:
    double newestLevel() const;
    void updateAnimations();
    void updateTexts();

    bool m_recording = false;
    bool m_listening = false;
    std::optional<double> m_progress;
    QPointer<LevelHistory> m_levels;
    QMetaObject::Connection m_levelsChanged;
    QString m_label;
    std::function<void()> m_onTap;
    QVariantAnimation *m_pulse = nullptr;
    QVariantAnimation *m_spin = nullptr;
    DeskTooltip *m_tooltip = nullptr;
};

} // namespace kestrovale
