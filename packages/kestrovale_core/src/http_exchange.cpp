#include "kestrovale/core/http_exchange.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#include <QCoroNetworkReply>

#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const
    {
        if (!reply)
            return;
        reply->disconnect();
        if (!reply->isFinished())
            reply->abort();
        reply->deleteLater();
    }
};

QByteArray charsetOf(const QByteArray &contentType)
{
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.toLower().startsWith("charset="))
            return item.mid(8).trimmed().replace('"', "");
    }
    return {};
}

/// A short code for the reason a request got no answer; Qt's own error
/// strings name the whole address.
QString networkReason(QNetworkReply::NetworkError error)
{
    const char *key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return key ? QString::fromLatin1(key) : u"network error %1"_s.arg(int(error));
}

} // namespace

QString HttpAnswer::text() const
{
    if (charset.isEmpty())
        return QString::fromLatin1(body);
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return QString::fromLatin1(body);
    return decoder.decode(body);
}

void applyHttpSafeguards(QNetworkRequest &request, std::chrono::milliseconds noDataLimit)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(int(noDataLimit.count()));
}

QCoro::Task<Result<HttpAnswer, HttpNoAnswer>> sendHttp(QNetworkAccessManager &network,
                                                       QNetworkRequest request,
                                                       std::chrono::milliseconds timeLimit, bool post,
                                                       QByteArray body)
{
    applyHttpSafeguards(request, timeLimit);
    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(post ? network.post(request, body)
                                                                  : network.get(request));
    auto waiting = qCoro(reply.get()).waitForFinished();
    co_await waiting;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // A transfer time-out aborts the reply as cancelled; nothing else cancels it here.
        if (reply->error() == QNetworkReply::OperationCanceledError
            || reply->error() == QNetworkReply::TimeoutError)
            co_return HttpNoAnswer{.timedOut = true, .message = u"no answer in time"_s};
        co_return HttpNoAnswer{.timedOut = false, .message = networkReason(reply->error())};
    }
    HttpAnswer answer;
    answer.status = status.toInt();
    answer.body = reply->readAll();
    answer.retryAfter = reply->rawHeader("retry-after");
    answer.charset = charsetOf(reply->rawHeader("content-type"));
    co_return answer;
}

} // namespace kestrovale
