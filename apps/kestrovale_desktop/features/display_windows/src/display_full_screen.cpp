/*
 * Keeps an on/off full-screen state and asks an injected switch to make the window follow. toggle,
 * enter and leave all pass through apply, which publishes the new state before the switch answers;
 * run takes it back if the switch fails.
 */
#include "kestrovale/display_windows/display_full_screen.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/platform/window_host_channel.h"

#include <QPointer>

namespace kestrovale {

DisplayFullScreen::DisplayFullScreen(Switch setFullScreen, QObject *parent)
    : Observable(parent), m_switch(std::move(setFullScreen))
{
}

DisplayFullScreen::Switch DisplayFullScreen::throughWindowHost(std::shared_ptr<ChannelEndpoint> endpoint)
{
    return
        [endpoint = std::move(endpoint)](bool on) { return WindowHostChannel::setFullScreen(endpoint, on); };
}

void DisplayFullScreen::toggle()
{
    apply(!m_on);
}

void DisplayFullScreen::enter()
{
    if (!m_on)
        apply(true);
}

void DisplayFullScreen::leave()
{
    if (m_on)
        apply(false);
}

void DisplayFullScreen::apply(bool on)
{
    m_on = on;
    Q_EMIT changed();
    if (m_switch)
        detach(run(this, m_switch, on), QStringLiteral("DisplayFullScreen.apply"));
}

QCoro::Task<void> DisplayFullScreen::run(QPointer<DisplayFullScreen> self, Switch setFullScreen, bool on)
{
    const auto switching = setFullScreen(on);
    const Result<void, MethodResult> done = co_await switching;
    // A late failure counts only while its request still matches the state: if enter fails after
    // leave has set m_on to false, nothing is rolled back.
    if (done || !self || self->m_on != on)
        co_return;
    // The window stayed as it was: say so.
    self->m_on = !on;
    Q_EMIT self->changed();
}

} // namespace kestrovale
