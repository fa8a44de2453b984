#pragma once

#include "kestrovale/core/result.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <chrono>

// Only the clients that send over the network include this, and they link
// Qt Network themselves.
class QNetworkAccessManager;
class QNetworkRequest;

namespace kestrovale {

/// What came back for a request that got an HTTP answer, whatever its status.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
    QByteArray retryAfter;
    /// The charset the answer's content type names; empty when none.
    QByteArray charset;

    bool isSuccess() const { return status >= 200 && status <= 299; }
    /// The body decoded with the named charset, Latin-1 when none is named.
    QString text() const;
};

/// Why a request got no HTTP answer. The message is a short code, never
/// Qt's own error string, which names the whole address.
struct HttpNoAnswer {
    /// No answer in time; otherwise the connection failed.
    bool timedOut = false;
    QString message;

    /// As a client's own error, whose kinds include `timedOut` and `network`.
    template <typename Error>
    Error as() const
    {
        return Error{.kind = timedOut ? Error::Kind::timedOut : Error::Kind::network, .message = message};
    }
};

/// What every request of ours is sent under: redirects are not followed, so
/// that a bearer token or key never goes where it was not sent; nothing is
/// cached and no cookies are kept; Qt gives up after `noDataLimit` without
/// data (0: never).
void applyHttpSafeguards(QNetworkRequest &request, std::chrono::milliseconds noDataLimit);

/// GET when `post` is false, else POST of `body`, with the safeguards above
/// and `timeLimit` as the no-data limit. Fails only when no HTTP answer
/// arrives.
QCoro::Task<Result<HttpAnswer, HttpNoAnswer>> sendHttp(QNetworkAccessManager &network,
                                                       QNetworkRequest request,
                                                       std::chrono::milliseconds timeLimit, bool post = false,
                                                       QByteArray body = {});

} // namespace kestrovale
