#pragma once

#include <QByteArray>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>

class QNetworkAccessManager;

namespace kestrovale {

/// What the collector made of one batch.
enum class AnalyticsUploadOutcome {
    accepted, ///< a 2xx answer
    retry,    ///< no answer, a 429 or a 5xx: the batch is sent again later
    rejected, ///< any other answer: the batch is dropped for good
};

/// Posts batches of event records as JSON over one network client.
class HttpAnalyticsTransport
{
public:
    HttpAnalyticsTransport();
    ~HttpAnalyticsTransport();
    HttpAnalyticsTransport(const HttpAnalyticsTransport &) = delete;
    HttpAnalyticsTransport &operator=(const HttpAnalyticsTransport &) = delete;

    /// Never fails: a connection error or a bad address counts as `retry`.
    QCoro::Task<AnalyticsUploadOutcome> post(QUrl endpoint, QByteArray body);
    /// Aborts what is in flight; its `post` then answers `retry`.
    void close();

    /// The outcome of an HTTP status; 0 stands for no answer at all.
    static AnalyticsUploadOutcome outcomeOfStatus(int status);

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace kestrovale
