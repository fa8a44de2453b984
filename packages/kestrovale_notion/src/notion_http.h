#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/notion/notion_error.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QString>

#include <QCoroTask>

#include <chrono>

namespace kestrovale::notion_http {

/// What came back for a request that got an HTTP answer, whatever its status.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray retryAfter;
    /// The charset the answer's content type names; empty when none.
    QByteArray charset;

    bool isSuccess() const { return status >= 200 && status <= 299; }
    /// The body decoded with the named charset, Latin-1 when none is named.
    QString text() const;
};

/// GET when `post` is false, else POST of `body`. Redirects are not
/// followed, so that a bearer token never goes where it was not sent.
/// Fails with `network` or `timedOut` when no HTTP answer arrives.
QCoro::Task<Result<Answer, NotionError>> send(QNetworkAccessManager &network, QNetworkRequest request,
                                              std::chrono::milliseconds timeLimit, bool post = false,
                                              QByteArray body = {});

/// The `code` of a JSON error answer ("unauthorized", "rate_limited"), cut
/// short; empty when there is none. A body is
/// never shown whole: it can echo what was sent.
QString shortReason(const QByteArray &body);

} // namespace kestrovale::notion_http
