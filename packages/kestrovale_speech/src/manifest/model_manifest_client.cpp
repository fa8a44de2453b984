#include "kestrovale/speech/model_manifest_gate.h"

#include "reply_watch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

using speech_detail::ReplyWatch;
using speech_detail::Wakeup;

struct ModelManifestClient::Private {
    ModelManifestClientSettings settings;
    std::unique_ptr<QNetworkAccessManager> network;

    QNetworkAccessManager &manager()
    {
        // Made on first use, on the thread that fetches.
        if (!network)
            network = std::make_unique<QNetworkAccessManager>();
        return *network;
    }
};

namespace {

constexpr std::chrono::microseconds drainLimit = std::chrono::milliseconds(500);

QNetworkRequest manifestRequest(const QString &endpoint, const std::optional<QString> &etag,
                                const std::optional<QSslConfiguration> &tls)
{
    QNetworkRequest request{QUrl(endpoint)};
    if (tls) {
        QSslConfiguration configuration = *tls;
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(configuration);
    }
    if (etag && !etag->isEmpty())
        request.setRawHeader("If-None-Match", etag->toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // The entity tag is ours to send; Qt's own cache would answer 304s for us.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

std::optional<QString> etagOf(QNetworkReply *reply)
{
    if (!reply->hasRawHeader("etag"))
        return std::nullopt;
    return QString::fromUtf8(reply->rawHeader("etag"));
}

QCoro::Task<ManifestFetchResult> fetchOnce(std::shared_ptr<ModelManifestClient::Private> self,
                                           std::optional<QString> etag)
{
    const auto &settings = self->settings;
    const qint64 deadline = settings.clock->nowMicroseconds() + settings.timeLimit.count();
    const auto remaining = [&] {
        return std::chrono::microseconds(std::max<qint64>(0, deadline - settings.clock->nowMicroseconds()));
    };

    QNetworkReply *reply = self->manager().get(manifestRequest(settings.endpoint, etag, settings.tls));
    ReplyWatch watch(reply, settings.timers);

    // Wait for the status line (or the end).
    while (!reply->isFinished() && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        if (remaining().count() == 0)
            co_return ManifestFetchFailed{};
        auto waiting = watch.wait(remaining());
        if (!co_await waiting)
            co_return ManifestFetchFailed{};
    }
    if (reply->error() != QNetworkReply::NoError
        && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        co_return ManifestFetchFailed{};

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto tag = etagOf(reply);

    if (status == 304) {
        const qint64 drainEnd = settings.clock->nowMicroseconds() + drainLimit.count();
        while (!reply->isFinished()) {
            reply->readAll();
            const auto left = std::chrono::microseconds(drainEnd - settings.clock->nowMicroseconds());
            if (left.count() <= 0)
                break;
            auto waiting = watch.wait(left);
            if (!co_await waiting)
                break;
        }
        co_return ManifestNotModified{tag};
    }

    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    if (status != 200 || (declared.isValid() && declared.toLongLong() > settings.maxBytes)
        || remaining().count() == 0)
        co_return ManifestFetchFailed{}; // the watch aborts the reply

    QByteArray body;
    for (;;) {
        if (reply->bytesAvailable() > 0) {
            body += reply->read(settings.maxBytes + 1 - body.size());
            if (body.size() > settings.maxBytes)
                co_return ManifestFetchFailed{};
            continue;
        }
        if (reply->isFinished())
            break;
        if (remaining().count() == 0)
            co_return ManifestFetchFailed{};
        auto waiting = watch.wait(remaining());
        if (!co_await waiting)
            co_return ManifestFetchFailed{};
    }
    if (reply->error() != QNetworkReply::NoError)
        co_return ManifestFetchFailed{};

    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        co_return ManifestFetchFailed{};
    co_return ManifestFetched{text, tag};
}

} // namespace

ModelManifestClient::ModelManifestClient(ModelManifestClientSettings settings)
    : d(std::make_shared<Private>())
{
    if (settings.endpoint.isEmpty())
        settings.endpoint = defaultEndpoint();
    if (!settings.timers)
        settings.timers = TimerSource::system();
    if (!settings.clock)
        settings.clock = MonotonicClock::system();
    d->settings = std::move(settings);
}

ModelManifestClient::~ModelManifestClient() = default;

QString ModelManifestClient::defaultEndpoint()
{
    return u"https://"_s + ManifestUrlRule::standard().modelServerHost + u"/speech/v1/manifest.json"_s;
}

QString ModelManifestClient::endpoint() const
{
    return d->settings.endpoint;
}

QCoro::Task<ManifestFetchResult> ModelManifestClient::fetch(std::optional<QString> etag)
{
    const auto fetching = fetchOnce(d, std::move(etag));
    co_return co_await fetching;
}

} // namespace kestrovale
