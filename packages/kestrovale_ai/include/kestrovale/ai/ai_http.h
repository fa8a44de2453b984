#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace kestrovale {

struct AiHttpSettings {
    /// A shared client the app provides; a client of its own when null.
    QNetworkAccessManager *network = nullptr;
    /// Where whole-answer deadlines run; Qt's timers when not given.
    std::shared_ptr<TimerSource> timers;
    /// An answer that sends nothing for this long is given up (with a
    /// deadline, only once its status has arrived).
    std::chrono::milliseconds idleLimit = std::chrono::seconds(60);
    /// The most body bytes read from one answer.
    qint64 bodyLimit = 4 * 1024 * 1024;
    /// Where "[ai]" lines go (method, address, status or failure; never a
    /// header or a body); the debug log when not given.
    std::function<void(const QString &line)> diagnostics;
};

using AiHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct AiHttpRequest {
    QByteArray method = "GET";
    QUrl url;
    /// Sent as given, names in lower case.
    AiHeaders headers;
    QByteArray body;
    /// The whole exchange, body included, ends by then, and the idle limit
    /// counts only once the answer has started; none: only the idle limit.
    std::optional<std::chrono::milliseconds> deadline;
    /// Given, as soon as the request is under way, what ends the exchange at
    /// once: waiting for the status, or reading the body, ends at it.
    std::function<void(std::function<void()> abort)> onAbortable;
};

/// Why an exchange gave no (more) answer.
struct AiHttpError {
    enum class Kind {
        refused,    ///< the address is not https (nor plain http to this computer): nothing was sent
        network,    ///< no connection, a reset or a cut answer
        timedOut,   ///< the deadline passed, or the answer went quiet for the idle limit
        redirected, ///< a 3xx: keys are never sent on to another address
        tooLong,    ///< the body is longer than the limit
    };
    Kind kind = Kind::network;
    QString message;
    friend bool operator==(const AiHttpError &, const AiHttpError &) = default;
};

/// An answer whose status and headers have arrived; its body is read
/// piece by piece or whole. Dropping it stops the transfer.
class AiHttpResponse
{
public:
    int status() const;
    /// A header's value, or empty (the name in any case).
    QByteArray header(const QByteArray &name) const;

    /// The next bytes of the body; none at its end.
    QCoro::Task<Result<std::optional<QByteArray>, AiHttpError>> next() const;
    /// The rest of the body, or `tooLong` past the limit.
    QCoro::Task<Result<QByteArray, AiHttpError>> readAll() const;
    /// Ends the transfer; a reader waiting for more sees the end.
    void abort() const;

    struct Private;
    explicit AiHttpResponse(std::shared_ptr<Private> exchange) : d(std::move(exchange)) {}

private:
    std::shared_ptr<Private> d;
};

/// The one HTTP access of the AI clients, over Qt Network: keys only go
/// over https (or plain http to this computer, for tests and local
/// proxies), redirects are refused, bodies are bounded, quiet answers and
/// deadlines end the exchange.
class AiHttp
{
public:
    explicit AiHttp(AiHttpSettings settings = {});
    ~AiHttp();
    AiHttp(const AiHttp &) = delete;
    AiHttp &operator=(const AiHttp &) = delete;

    /// True for https, and for http to a loopback address.
    static bool allowsUrl(const QUrl &url);

    /// Qt's no-data limit for a request: the idle limit, or none (0) when
    /// the request has a deadline, which then bounds the wait for the status.
    static std::chrono::milliseconds transferTimeoutFor(std::chrono::milliseconds idleLimit,
                                                        std::optional<std::chrono::milliseconds> deadline);

    /// The answer once its status is known, or why there is none.
    QCoro::Task<Result<AiHttpResponse, AiHttpError>> send(AiHttpRequest request);

    const AiHttpSettings &settings() const;

    struct Private;

private:
    std::shared_ptr<Private> d;
};

/// "no connection", "timed out", … for messages shown to the user.
QString describe(const AiHttpError &error);

} // namespace kestrovale
