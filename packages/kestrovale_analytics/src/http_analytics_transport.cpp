#include "kestrovale/analytics/http_analytics_transport.h"

#include "kestrovale/core/http_exchange.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <chrono>
#include <utility>

namespace kestrovale {
namespace {

// A connection that goes silent would otherwise hold the upload loop, and
// every later batch behind it, for good.
constexpr std::chrono::milliseconds noDataLimit = std::chrono::seconds(60);

} // namespace

HttpAnalyticsTransport::HttpAnalyticsTransport() : m_network(std::make_unique<QNetworkAccessManager>()) {}

HttpAnalyticsTransport::~HttpAnalyticsTransport() = default;

AnalyticsUploadOutcome HttpAnalyticsTransport::outcomeOfStatus(int status)
{
    if (status >= 200 && status <= 299)
        return AnalyticsUploadOutcome::accepted;
    if (status == 0 || status == 429 || status >= 500)
        return AnalyticsUploadOutcome::retry;
    return AnalyticsUploadOutcome::rejected;
}

QCoro::Task<AnalyticsUploadOutcome> HttpAnalyticsTransport::post(QUrl endpoint, QByteArray body)
{
    if (!endpoint.isValid() || !m_network)
        co_return AnalyticsUploadOutcome::retry;
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("*/*"));
    const auto answer = co_await sendHttp(*m_network, request, noDataLimit, true, std::move(body));
    co_return outcomeOfStatus(answer ? answer.value().status : 0);
}

void HttpAnalyticsTransport::close()
{
    if (!m_network)
        return;
    const auto replies = m_network->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies)
        reply->abort();
}

} // namespace kestrovale
