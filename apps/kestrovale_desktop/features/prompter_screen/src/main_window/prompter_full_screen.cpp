/*
 * Keeps the full screen state of the prompter and switches it through a FullScreenCall, a function
 * whose task yields true on success. apply() sets the new state and emits changed() before it
 * starts the switch, then turns the state back if the switch fails. The two factories at the end
 * build such a call, one on a WindowManagement and one on a channel endpoint.
 */
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/window_management.h"
#include "kestrovale/platform/window_host_channel.h"

#include <QPointer>

namespace kestrovale {

PrompterFullScreen::PrompterFullScreen(FullScreenCall call, QObject *parent)
    : Observable(parent), m_call(std::move(call))
{
}

PrompterFullScreen::~PrompterFullScreen()
{
    *m_alive = false;
}

std::shared_ptr<PrompterFullScreen> PrompterFullScreen::forMainWindow(const AppEngine &engine)
{
    return std::make_shared<PrompterFullScreen>(windowManagementFullScreen(engine.plugins().windowManager));
}

QCoro::Task<void> PrompterFullScreen::toggle()
{
    return apply(!m_fullScreen);
}

QCoro::Task<void> PrompterFullScreen::leave()
{
    if (!m_fullScreen)
        return []() -> QCoro::Task<void> { co_return; }();
    return apply(false);
}

QCoro::Task<void> PrompterFullScreen::apply(bool on)
{
    // The frame outlives this object when its owner lets go mid-switch:
    // after the wait, touch nothing unless it is still alive.
    const std::shared_ptr<bool> alive = m_alive;
    m_fullScreen = on;
    Q_EMIT changed();
    bool switched = false;
    if (m_call) {
        try {
            const auto switching = m_call(on);
            switched = co_await switching;
        } catch (...) {
            switched = false;
        }
    }
    // With an empty m_call, or one that throws, a switch to on gives changed() twice: on, then off
    // again.
    if (!*alive || switched)
        co_return;
    m_fullScreen = !on;
    Q_EMIT changed();
}

FullScreenCall windowManagementFullScreen(WindowManagement *management)
{
    return [window = QPointer<WindowManagement>(management)](bool on) -> QCoro::Task<bool> {
        if (!window)
            co_return false;
        window->setFullScreen(on);
        // The pointer is tested again because it clears itself if the object goes during
        // setFullScreen(). An empty optional compares unequal too and counts as a failure.
        co_return window && window->isFullScreen() == std::optional<bool>(on);
    };
}

FullScreenCall windowHostFullScreen(std::shared_ptr<ChannelEndpoint> endpoint)
{
    return [endpoint = std::move(endpoint)](bool on) -> QCoro::Task<bool> {
        if (!endpoint)
            co_return false;
        const auto switching = WindowHostChannel::setFullScreen(endpoint, on);
        const Result<void, MethodResult> switched = co_await switching;
        // Only the local result is read after the wait: the captured endpoint lives in the
        // closure, which its owner may have dropped by then.
        co_return bool(switched);
    };
}

} // namespace kestrovale
