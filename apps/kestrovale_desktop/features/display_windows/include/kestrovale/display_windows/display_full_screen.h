#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/engine/observable.h"

#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

/// The full-screen switch of a window that shows a display surface. The
/// state turns at once and the window follows; a switch that fails turns
/// the state back, so every control shows the real state again. It
/// notifies `changed` on every change.
class DisplayFullScreen : public Observable
{
    Q_OBJECT

public:
    /// Switches the window; a failure is the error.
    using Switch = std::function<QCoro::Task<Result<void, MethodResult>>(bool on)>;

    explicit DisplayFullScreen(Switch setFullScreen, QObject *parent = nullptr);

    /// A secondary window's switch: the host switches the window whose
    /// engine asks, over "kestrovale/windowhost".
    static Switch throughWindowHost(std::shared_ptr<ChannelEndpoint> endpoint);

    bool isFullScreen() const { return m_on; }
    void toggle();
    void enter();
    /// Leaves full screen when in it; else nothing.
    void leave();

private:
    void apply(bool on);
    static QCoro::Task<void> run(QPointer<DisplayFullScreen> self, Switch setFullScreen, bool on);

    Switch m_switch;
    bool m_on = false;
};

} // namespace kestrovale
