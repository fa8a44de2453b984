#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/screen_call.h"
#include "kestrovale/session/session_invite.h"
#include "kestrovale/session/session_transport.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

namespace kestrovale {

/// Who places a screen call.
struct ScreenCallerIdentity {
    QString deviceId;
    QString name;
    DeviceKind kind = DeviceKind::desktop;
};

/// The calling side of a screen call: connects to the called device's show
/// as a joiner would, proves the code of the invite it scanned, and hands
/// over its own invite, which the called device joins as a screen.
class ScreenCaller
{
public:
    struct Options {
        std::shared_ptr<TimerSource> timers = TimerSource::system();
    };
    ScreenCaller() : ScreenCaller(Options{}) {}
    explicit ScreenCaller(Options options) : m_options(std::move(options)) {}

    /// One call over `transport`, which is connecting to the device of
    /// `called` (a LAN client, or a relay member leg sealed with the room key
    /// of `called`'s relay part; a key the invite only marks as derived must
    /// be put in by the caller first). Proves `called.joinCredential()` with
    /// SPAKE2: bound to the LAN channel, or on a relay leg to the room
    /// (`relayChannelBinding`). The credential itself travels only to a
    /// host of a version before 4 over a relay leg. Never fails otherwise
    /// than by its result; the transport is always closed before it returns.
    QCoro::Task<ScreenCallResult> place(std::unique_ptr<SessionTransport> transport, SessionInvite called,
                                        SessionInvite ownInvite, ScreenCallerIdentity caller,
                                        std::chrono::milliseconds timeLimit);

private:
    Options m_options;
};

} // namespace kestrovale
