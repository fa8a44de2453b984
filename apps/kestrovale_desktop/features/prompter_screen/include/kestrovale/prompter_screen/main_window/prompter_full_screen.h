#pragma once

#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/observable.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

class AppEngine;
class WindowManagement;

/// Switches a window into full screen or out of it; true once the window
/// took the wanted state, false when it refused or cannot.
using FullScreenCall = std::function<QCoro::Task<bool>(bool on)>;

/// The full-screen switch of the window that shows a read. The state
/// changes at once, before the window has switched, so every control shows
/// what the user asked for; a refusal puts it back and notifies again.
/// Two toggles in a row make two calls: nothing is queued or merged.
class PrompterFullScreen final : public Observable
{
    Q_OBJECT

public:
    /// `call` switches the window; a switch without one always refuses.
    explicit PrompterFullScreen(FullScreenCall call, QObject *parent = nullptr);
    /// The main window's switch, through the host's window management.
    static std::shared_ptr<PrompterFullScreen> forMainWindow(const AppEngine &engine);
    ~PrompterFullScreen() override;

    /// The state the user asked for.
    bool isFullScreen() const { return m_fullScreen; }
    /// Asks for the opposite; ends when the switch completed or failed.
    QCoro::Task<void> toggle();
    /// Out of full screen when in it; otherwise nothing.
    QCoro::Task<void> leave();

private:
    QCoro::Task<void> apply(bool on);

    FullScreenCall m_call;
    bool m_fullScreen = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

/// The call of a window under the host's window management: refused
/// without a facility, or when the window does not report the state asked
/// for afterwards.
FullScreenCall windowManagementFullScreen(WindowManagement *management);
/// A secondary window's call: the host switches the window whose engine
/// asks over "kestrovale/windowhost"; every failure there is a refusal.
FullScreenCall windowHostFullScreen(std::shared_ptr<ChannelEndpoint> endpoint);

} // namespace kestrovale
