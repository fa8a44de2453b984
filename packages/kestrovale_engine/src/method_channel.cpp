#include "kestrovale/engine/method_channel.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/standard_codec.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

MethodResult MethodResult::ok(Value value)
{
    MethodResult result;
    result.m_value = std::move(value);
    return result;
}

MethodResult MethodResult::missing()
{
    MethodResult result;
    result.m_kind = Kind::missing;
    return result;
}

MethodResult MethodResult::platformError(QString code, QString message, Value details)
{
    MethodResult result;
    result.m_kind = Kind::platformError;
    result.m_code = std::move(code);
    result.m_message = std::move(message);
    result.m_details = std::move(details);
    return result;
}

MethodResult MethodResult::failed(QString reason)
{
    MethodResult result;
    result.m_kind = Kind::failed;
    result.m_code = u"failed"_s;
    result.m_message = std::move(reason);
    return result;
}

QString MethodResult::text() const
{
    switch (m_kind) {
    case Kind::ok:
        return u"ok"_s;
    case Kind::missing:
        return u"missing"_s;
    case Kind::platformError:
        return u"PlatformError("_s + m_code + u", "_s + m_message + u')';
    case Kind::failed:
        return u"failed: "_s + m_message;
    }
    return {};
}

namespace MethodEnvelope {

// A call is [method, arguments]; an answer [0, value] or
// [1, code, message, details]; "not handled" is no answer at all.

QByteArray encodeCall(const MethodCall &call)
{
    return StandardCodec::encode(Value::list({call.method, call.arguments}));
}

std::optional<MethodCall> decodeCall(const QByteArray &bytes)
{
    const auto decoded = StandardCodec::decode(bytes);
    if (!decoded)
        return std::nullopt;
    const ValueList &parts = decoded->asList();
    if (parts.size() != 2 || !parts[0].asText())
        return std::nullopt;
    return MethodCall{*parts[0].asText(), parts[1]};
}

std::optional<QByteArray> encodeResult(const MethodResult &result)
{
    switch (result.kind()) {
    case MethodResult::Kind::ok:
        return StandardCodec::encode(Value::list({qint64(0), result.value()}));
    case MethodResult::Kind::missing:
        return std::nullopt;
    case MethodResult::Kind::platformError:
    case MethodResult::Kind::failed:
        return StandardCodec::encode(Value::list({qint64(1), result.code(), result.message(),
                                                  result.details()}));
    }
    return std::nullopt;
}

MethodResult decodeResult(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return MethodResult::missing();
    const auto decoded = StandardCodec::decode(*bytes);
    if (!decoded)
        return MethodResult::failed(u"the answer does not decode ("_s + nameOf(decoded.error()) + u')');
    const ValueList &parts = decoded->asList();
    if (parts.size() == 2 && parts[0] == Value(qint64(0)))
        return MethodResult::ok(parts[1]);
    if (parts.size() == 4 && parts[0] == Value(qint64(1)) && parts[1].asText() && parts[2].asText())
        return MethodResult::platformError(*parts[1].asText(), *parts[2].asText(), parts[3]);
    return MethodResult::failed(u"the answer is no method result"_s);
}

} // namespace MethodEnvelope

MethodChannel::MethodChannel(std::shared_ptr<ChannelEndpoint> endpoint, QString name)
    : m_endpoint(std::move(endpoint)), m_name(std::move(name))
{
}

QCoro::Task<MethodResult> MethodChannel::invoke(QString method, Value arguments) const
{
    const auto endpoint = m_endpoint;
    const QByteArray message = MethodEnvelope::encodeCall({method, arguments});
    const auto sending = endpoint->send(m_name, message);
    const std::optional<QByteArray> answer = co_await sending;
    co_return MethodEnvelope::decodeResult(answer);
}

QCoro::Task<Result<Value, MethodResult>> MethodChannel::invokeTolerant(QString method, Value arguments) const
{
    const auto calling = invoke(std::move(method), std::move(arguments));
    const MethodResult result = co_await calling;
    if (result.kind() == MethodResult::Kind::failed)
        co_return result;
    // A missing handler and a platform error answer null.
    Value answer;
    if (result.isOk())
        answer = result.value();
    co_return answer;
}

QCoro::Task<Result<Value, MethodResult>> MethodChannel::invokeStrict(QString method, Value arguments) const
{
    const auto calling = invoke(std::move(method), std::move(arguments));
    const MethodResult result = co_await calling;
    if (!result.isOk())
        co_return result;
    const Value answer = result.value();
    co_return answer;
}

namespace {

QCoro::Task<void> answerCall(MethodChannel::Handler handler, MethodCall call, ChannelEndpoint::Reply reply)
{
    const auto answering = handler(std::move(call));
    const MethodResult result = co_await answering;
    reply(MethodEnvelope::encodeResult(result));
}

} // namespace

void MethodChannel::setMethodCallHandler(Handler handler) const
{
    if (!handler) {
        m_endpoint->setMessageHandler(m_name, {});
        return;
    }
    m_endpoint->setMessageHandler(
        m_name, [handler = std::move(handler)](const QByteArray &message, ChannelEndpoint::Reply reply) {
            auto call = MethodEnvelope::decodeCall(message);
            if (!call) {
                reply(MethodEnvelope::encodeResult(
                    MethodResult::platformError(u"bad-call"_s, u"the call does not decode"_s)));
                return;
            }
            detach(answerCall(handler, std::move(*call), std::move(reply)), u"method handler"_s);
        });
}

} // namespace kestrovale
