#pragma once

#include "kestrovale/engine/channel_endpoint.h"

#include <QMetaObject>
#include <QStringView>

#include <memory>

namespace kestrovale {
class CallbackAddressDoor;
}

namespace kestrovale::host {

/// Carries the callback addresses that reach the program's door to the app:
/// each one becomes a "callbackAddress" {"address"} call on
/// "kestrovale/sign_in" of the main engine, made without waiting for the
/// answer (the app hands it to the sign-in that awaits its scheme). The
/// address holds a one-time code: never logged.
class SignInCallbackHost
{
public:
    static constexpr QStringView channelName = u"kestrovale/sign_in";

    /// The door outlives this host.
    SignInCallbackHost(std::shared_ptr<ChannelEndpoint> mainEnd, CallbackAddressDoor &door);
    ~SignInCallbackHost();
    SignInCallbackHost(const SignInCallbackHost &) = delete;
    SignInCallbackHost &operator=(const SignInCallbackHost &) = delete;

private:
    std::shared_ptr<ChannelEndpoint> m_mainEnd;
    QMetaObject::Connection m_received;
};

} // namespace kestrovale::host
