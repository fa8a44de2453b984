#include "kestrovale/host/sign_in_callback_host.h"

#include "kestrovale/callback_address_door.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/method_channel.h"
#include "channel_calls.h"

using namespace Qt::StringLiterals;

namespace kestrovale::host {

SignInCallbackHost::SignInCallbackHost(std::shared_ptr<ChannelEndpoint> mainEnd, CallbackAddressDoor &door)
    : m_mainEnd(std::move(mainEnd))
{
    m_received = QObject::connect(
        &door, &CallbackAddressDoor::addressReceived, [end = m_mainEnd](const QUrl &address) {
            const QString encoded = QString::fromLatin1(address.toEncoded());
            detach(callWithoutWaiting(MethodChannel(end, channelName.toString()), u"callbackAddress"_s,
                                      Value::map({{u"address"_s, encoded}})),
                   u"callbackAddress"_s);
        });
}

SignInCallbackHost::~SignInCallbackHost()
{
    QObject::disconnect(m_received);
}

} // namespace kestrovale::host
