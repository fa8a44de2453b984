#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QPointer>
#include <QRgb>
#include <QString>
#include <QVariantAnimation>

#include <functional>
#include <optional>

namespace kestrovale {

class ColorTween;
class DeskTooltip;
class SpeechModelManager;

/// The voice-pack transfer the title bar shows.
struct VoiceDownloadShown {
    QString packId;
    /// The share done; none while nothing has arrived yet (the ring runs
    /// without a value).
    std::optional<double> fraction;
    friend bool operator==(const VoiceDownloadShown &, const VoiceDownloadShown &) = default;
};

/// The first recogniser of the speech-pack catalogue, in its order, that
/// downloads (its progress) or is installed with an upgrade in flight (the
/// upgrade's progress); none when no pack transfers.
std::optional<VoiceDownloadShown> voiceDownloadShown(const SpeechModelManager &manager);

/// The title bar's voice-pack downloads button: while a pack transfers, a
/// 30-pixel button on a hover ground holding a small progress ring (the
/// accent on the muted track), which runs without a value until the first
/// bytes arrive (a still quarter arc under reduced motion); hidden
/// otherwise, and always without a manager. It follows
/// every change of the manager; a tap calls `onTap`.
class VoiceDownloadsButton final : public DeskControl
{
    Q_OBJECT

public:
    static constexpr double boxSize = 30;
    static constexpr double ringSize = 16;
    static constexpr double ringStroke = 2;
    static constexpr int turnMs = 1000;

    VoiceDownloadsButton(SpeechModelManager *manager, std::function<void()> onTap, QWidget *parent = nullptr);

    const std::optional<VoiceDownloadShown> &shown() const { return m_shown; }
    /// The ring turns without a value (never under reduced motion).
    bool running() const { return m_turn.state() == QAbstractAnimation::Running; }
    DeskTooltip *tooltip() const { return m_tooltip; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void retranslate();
    QRgb groundTarget() const;

    QPointer<SpeechModelManager> m_manager;
    std::function<void()> m_onTap;
    std::optional<VoiceDownloadShown> m_shown;
    ColorTween *m_ground;
    DeskTooltip *m_tooltip = nullptr;
    QVariantAnimation m_turn;
};

} // namespace kestrovale
