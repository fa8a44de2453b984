/*
 * Tracks whether the player fills the screen and moves the window along with it, leaving alone a
 * window that was full screen beforehand.
 */
#include "kestrovale/media_pool/player_full_screen.h"

#include "kestrovale/engine/window_management.h"

namespace kestrovale {

PlayerFullScreen::PlayerFullScreen(WindowManagement *window, QObject *parent)
    : QObject(parent), m_window(window)
{
}

void PlayerFullScreen::enter()
{
    // A second enter must not read the window again, or the player's own full screen would be
    // taken for the earlier state.
    if (m_active)
        return;
    // A window that cannot say counts as not full screen.
    m_wasAlreadyFullScreen = m_window && m_window->isFullScreen().value_or(false);
    // The state changes before the signal, so listeners that ask see the new one; the window
    // follows after them.
    m_active = true;
    Q_EMIT changed();
    if (!m_wasAlreadyFullScreen && m_window)
        m_window->setFullScreen(true);
}

void PlayerFullScreen::leave()
{
    if (!m_active)
        return;
    m_active = false;
    Q_EMIT changed();
    if (!m_wasAlreadyFullScreen && m_window)
        m_window->setFullScreen(false);
}

void PlayerFullScreen::toggle()
{
    if (m_active)
        leave();
    else
        enter();
}

} // namespace kestrovale
