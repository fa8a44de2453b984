#pragma once

#include "kestrovale/speech/voice_focus_core.h"

#include <QPointer>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class DeskIconButton;
class VezizAvorPulse;

/// What the voice-lock glyph is made with.
struct VezizAvorGlyphSettings {
    /// The status to show (the read's, for its language).
    std::function<VoiceFocusStatus()> status;
    /// The display name of the pack voice lock is paused on, or none.
    std::function<std::optional<QString>()> pausedPackName;
    /// Opens the choice of a speech pack, for a tap while one is missing.
    std::function<void()> openPackChoice;
    /// The icon's colour (white over the prompter).
    QRgb iconColor = 0xFFFFFFFF;
    /// The top bar's size: a 34 button with a 19 icon and no backdrop.
    bool compact = false;
};

/// Voice lock's glyph: an icon button that shows the status and switches it
/// (`onVezizAvorTapped`), told as the spoken label, with a small orange
/// badge while voice lock is paused for the read, pulsing while it turns on
/// or off. It looks up the core of its engine when made and shows nothing,
/// taking no room, without one; it looks again whenever the core notifies
/// and when `refresh` is called (the read changed).
class VezizAvorGlyph : public QWidget
{
public:
    static constexpr int compactIconSize = 19;
    static constexpr int compactButtonSize = 34;
    static constexpr int iconSize = 22;
    static constexpr int buttonSize = 48;
    static constexpr int badgeSize = 12;
    static constexpr QRgb badgeColor = 0xFFFF9F0A;
    static constexpr double offOpacity = 0.7;
    static constexpr double backdropOpacity = 0.28;

    VezizAvorGlyph(VezizAvorGlyphSettings settings, QWidget *parent);
    ~VezizAvorGlyph() override;

    /// Reads the status again.
    void refresh();

    /// The core it shows, or null (then it shows nothing).
    VoiceFocusCore *core() const { return m_core.get(); }
    VoiceFocusStatus shownStatus() const { return m_status; }
    DeskIconButton *button() const { return m_button; }
    /// The paused badge, or null without a core.
    QWidget *badge() const { return m_badge; }
    VezizAvorPulse *pulse() const { return m_pulse; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBadge();

    VezizAvorGlyphSettings m_settings;
    std::shared_ptr<VoiceFocusCore> m_core;
    VoiceFocusStatus m_status = VoiceFocusStatus::off;
    DeskIconButton *m_button = nullptr;
    QWidget *m_badge = nullptr;
    VezizAvorPulse *m_pulse = nullptr;
};

} // namespace kestrovale
