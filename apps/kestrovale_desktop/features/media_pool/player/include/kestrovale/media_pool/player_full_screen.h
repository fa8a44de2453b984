#pragma once

#include <QObject>

namespace kestrovale {

class WindowManagement;

/// The media player's full-screen switch over the main window. Entering
/// notes whether the window was full screen already and, only if not, puts
/// it there; leaving gives the window back in the state it had before. The
/// switch changes even when the window cannot (no window management, or a
/// window that does not answer): the player's layout follows the switch.
class PlayerFullScreen final : public QObject
{
    Q_OBJECT

public:
    explicit PlayerFullScreen(WindowManagement *window, QObject *parent = nullptr);

    bool isActive() const { return m_active; }
    bool wasAlreadyFullScreen() const { return m_wasAlreadyFullScreen; }

    void enter();
    /// Only when active.
    void leave();
    void toggle();

Q_SIGNALS:
    void changed();

private:
    WindowManagement *m_window;
    bool m_active = false;
    bool m_wasAlreadyFullScreen = false;
};

} // namespace kestrovale
