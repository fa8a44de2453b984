#pragma once

#include "kestrovale/engine/method_channel.h"
#include "kestrovale/library/browser_sign_in.h"

#include <QStringView>

#include <memory>

namespace kestrovale {

/// The app's side of "kestrovale/sign_in": the host's "callbackAddress"
/// {"address"} calls carry the callback addresses that later starts of the
/// program were given, and each one goes to `BrowserSignIn::deliver`. The
/// answer is true when a running sign-in took it. An address that is not
/// one strict URL text is refused unread; none is ever logged.
class BrowserSignInChannel
{
public:
    static constexpr QStringView channelName = u"kestrovale/sign_in";
    static constexpr QStringView serviceKey = u"BrowserSignInChannel";

    BrowserSignInChannel(MethodChannel channel, std::shared_ptr<BrowserSignIn> signIn);
    ~BrowserSignInChannel();
    BrowserSignInChannel(const BrowserSignInChannel &) = delete;
    BrowserSignInChannel &operator=(const BrowserSignInChannel &) = delete;

private:
    MethodChannel m_channel;
};

} // namespace kestrovale
