#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/value.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

struct MethodCall {
    QString method;
    Value arguments;
};

/// The outcome of one method call: the answer (`ok`, possibly null); no
/// handler for the channel or the method (`missing`); an error the other
/// side answered (`platformError` with its code and message); or a failure
/// of the channel itself, such as an answer that does not decode (`failed`).
class MethodResult
{
public:
    enum class Kind { ok, missing, platformError, failed };

    static MethodResult ok(Value value = {});
    static MethodResult missing();
    static MethodResult platformError(QString code, QString message = {}, Value details = {});
    static MethodResult failed(QString reason);

    Kind kind() const { return m_kind; }
    bool isOk() const { return m_kind == Kind::ok; }
    const Value &value() const { return m_value; }
    /// Of a platform error; "failed" for a failure.
    const QString &code() const { return m_code; }
    /// Of a platform error, or the reason of a failure.
    const QString &message() const { return m_message; }
    const Value &details() const { return m_details; }

    /// "missing", "PlatformError(code, message)", "failed: reason".
    QString text() const;

private:
    Kind m_kind = Kind::ok;
    Value m_value;
    QString m_code;
    QString m_message;
    Value m_details;
};

/// A method call on a named channel of an engine's endpoint, each side
/// encoding with `StandardCodec`. Calls are posted: the handler never runs
/// inside `invoke`, not even when both ends live on one thread.
class MethodChannel
{
public:
    /// Answers a call; `MethodResult::missing()` for a method it does not serve.
    using Handler = std::function<QCoro::Task<MethodResult>(MethodCall call)>;

    MethodChannel(std::shared_ptr<ChannelEndpoint> endpoint, QString name);

    const QString &name() const { return m_name; }

    QCoro::Task<MethodResult> invoke(QString method, Value arguments = {}) const;
    /// A missing handler and a platform error answer null; a failure of the
    /// channel comes back as the failure.
    QCoro::Task<Result<Value, MethodResult>> invokeTolerant(QString method, Value arguments = {}) const;
    /// Anything but an answer, a missing handler included, is the failure.
    QCoro::Task<Result<Value, MethodResult>> invokeStrict(QString method, Value arguments = {}) const;

    /// Serves this channel on this end; an empty handler removes the
    /// channel, so that calls to it answer missing.
    void setMethodCallHandler(Handler handler) const;

private:
    std::shared_ptr<ChannelEndpoint> m_endpoint;
    QString m_name;
};

/// The envelopes of method calls on the byte messenger, for hosts that
/// speak the bytes directly.
namespace MethodEnvelope {
QByteArray encodeCall(const MethodCall &call);
std::optional<MethodCall> decodeCall(const QByteArray &bytes);
/// None for `missing`: the messenger's "not handled".
std::optional<QByteArray> encodeResult(const MethodResult &result);
MethodResult decodeResult(const std::optional<QByteArray> &bytes);
} // namespace MethodEnvelope

} // namespace kestrovale
