#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kestrovale {

class AppEngine;
class DeskIconButton;
class DeskUpdateGate;
class DeskUpdateIcon;
class DesktopWindows;
class StripMark;
class VoiceDownloadsButton;
class WindowCaptionButtons;
class WindowManagement;

/// What the shell page hands its title bar.
struct ShellTitlebarInputs {
    /// The update icon's gate; none when no gate is registered (no icon).
    DeskUpdateGate *updateGate = nullptr;
    /// A read is shown over the main window: no AI assistant toggle.
    bool readShown = false;
    /// The phone button: the send-and-receive sheet in receive mode.
    std::function<void()> onReceive;
    /// The devices indicator's tap (the list of devices); the indicator
    /// itself is not drawn yet.
    std::function<void()> onDevices;
    /// The cast icon, made by the shell page over its show, with its own
    /// tap and visibility; placed before the phone button. None: no icon.
    QWidget *castIcon = nullptr;
    /// The strip mark shows only when windows are given.
    DesktopWindows *desktopWindows = nullptr;
    /// The settings button: the settings window at its general section.
    std::function<void()> onSettings;
    /// The voice-downloads button: the settings window at its voice section.
    std::function<void()> onVoiceDownloads;
};

/// The studio's title bar in place of the system's: 44 pixels on the
/// title-bar ground with a hairline under it, and the whole bar the window's
/// drag area (a double click maximises or restores). From the start edge:
/// the sidebar toggle (library view only), the wordmark, a flexible space,
/// the AI assistant toggle (editor view, no read shown) with a divider
/// before a strip mark, the phone button (every view but the editor), the strip mark (when windows
/// were given), a divider, the update icon (when a gate was given), the
/// theme toggle, the voice-downloads button, the settings button, a divider
/// and the caption buttons. It keeps no state of its own: it follows the
/// main window's state through `AppStateScope`, and the window through the
/// engine's window management. Made under a widget that has an
/// `AppStateScope` above it.
class ShellTitlebar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 44;

    ShellTitlebar(AppEngine &engine, ShellTitlebarInputs inputs, QWidget *parent);
    ~ShellTitlebar() override;

    bool readShown() const { return m_inputs.readShown; }
    /// A read came over the main window or left it.
    void setReadShown(bool shown);

    WindowCaptionButtons *captionButtons() const { return m_caption; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void retranslate();

    ShellTitlebarInputs m_inputs;
    QPointer<WindowManagement> m_window;
    DeskIconButton *m_sidebar = nullptr;
    DeskIconButton *m_ai = nullptr;
    QWidget *m_aiDivider = nullptr;
    DeskIconButton *m_phone = nullptr;
    StripMark *m_strip = nullptr;
    DeskUpdateIcon *m_update = nullptr;
    DeskIconButton *m_theme = nullptr;
    VoiceDownloadsButton *m_voiceDownloads = nullptr;
    DeskIconButton *m_settings = nullptr;
    WindowCaptionButtons *m_caption = nullptr;
};

} // namespace kestrovale
