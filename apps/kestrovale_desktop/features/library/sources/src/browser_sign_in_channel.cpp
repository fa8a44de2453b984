#include "kestrovale/library/browser_sign_in_channel.h"

namespace kestrovale {

namespace {

/// Printable ASCII only, as a browser hands an address on; anything else is
/// no callback of ours.
QUrl strictAddress(const QString &text)
{
    if (text.isEmpty())
        return {};
    for (const QChar unit : text) {
        if (unit.unicode() <= 0x20 || unit.unicode() >= 0x7f)
            return {};
    }
    return QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
}

} // namespace

BrowserSignInChannel::BrowserSignInChannel(MethodChannel channel, std::shared_ptr<BrowserSignIn> signIn)
    : m_channel(std::move(channel))
{
    m_channel.setMethodCallHandler(
        [signIn = std::move(signIn)](MethodCall call) -> QCoro::Task<MethodResult> {
            if (call.method != u"callbackAddress")
                co_return MethodResult::missing();
            const QUrl address = strictAddress(call.arguments[u"address"].asText().value_or(QString()));
            const bool taken = address.isValid() && !address.scheme().isEmpty() && signIn->deliver(address);
            co_return MethodResult::ok(Value(taken));
        });
}

BrowserSignInChannel::~BrowserSignInChannel()
{
    m_channel.setMethodCallHandler({});
}

} // namespace kestrovale
