#include "http_rules.h"
#include "store_private.h"
#include "reply_watch.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QtConcurrent>

#include <QCoroFuture>

#include <algorithm>

namespace kestrovale::speech_detail {

namespace {

constexpr qint64 mebibyte = 1048576;
constexpr qint64 readBufferBytes = 4 * mebibyte;
// Each piece is appended in a background job: a disk that holds a write
// back (a busy disk throttles writers for tens of milliseconds) never
// stalls the event loop. One job at a time keeps the pieces in order.
constexpr qint64 pieceBytes = 2 * mebibyte;

/// One file's transfer, shared by the requests that fetch it.
struct FileTransfer {
    std::shared_ptr<SpeechModelStore::Private> store;
    RemoteModelFile file;
    QString staging;
    qint64 ceiling = 0;
    qint64 received = 0;
    std::optional<qint64> total;
    qint64 reportStep = mebibyte;
    qint64 lastReported = 0;
    TransferProgress progress;
    StopCheck stop;

    Result<void, StoreFailure> noteTotal(qint64 announced)
    {
        if (announced > ceiling) {
            return StoreFailure::state(QStringLiteral("%1 exceeds allowed size (%2 > %3)")
                                           .arg(file.name)
                                           .arg(announced)
                                           .arg(ceiling));
        }
        if (file.exactBytes && *file.exactBytes != announced) {
            return StoreFailure::state(QStringLiteral("%1 size mismatch (expected %2, got %3)")
                                           .arg(file.name)
                                           .arg(*file.exactBytes)
                                           .arg(announced));
        }
        total = announced;
        reportStep = std::max(announced / 200, mebibyte);
        return {};
    }

    void report(double fraction) const
    {
        if (progress)
            progress(std::clamp(fraction, 0.0, 1.0));
    }
};

/// How one request ended when it did not end the whole transfer.
struct Attempt {
    bool retry = false; ///< a transient failure: try again after the delay
    std::optional<StoreFailure> failure;

    static Attempt done() { return {}; }
    static Attempt transient() { return {.retry = true}; }
    static Attempt failed(StoreFailure failure) { return {.failure = std::move(failure)}; }
};

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QNetworkRequest rangeRequest(const QUrl &url, qint64 from, qint64 chunk,
                             const std::optional<QSslConfiguration> &tls)
{
    QNetworkRequest request(url);
    if (tls) {
        QSslConfiguration configuration = *tls;
        // Only whom to trust may change; that the peer is checked may not.
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(configuration);
    }
    request.setRawHeader("Range",
                         "bytes=" + QByteArray::number(from) + '-' + QByteArray::number(from + chunk - 1));
    // Qt asks for gzip unless told otherwise, and a compressed body's bytes
    // are not the file's: offsets and ranges would point elsewhere.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

/// Appends the body of a 206 or 200 answer, at most `allowed` bytes of it.
QCoro::Task<Attempt> appendBody(std::shared_ptr<FileTransfer> transfer, std::shared_ptr<ReplyWatch> watch,
                                qint64 allowed)
{
    QNetworkReply *reply = watch->reply();
    qint64 thisResponse = 0;
    for (;;) {
        if (reply->bytesAvailable() > 0) {
            const QByteArray piece = reply->read(std::min(reply->bytesAvailable(), pieceBytes));
            if (thisResponse + piece.size() > allowed)
                co_return Attempt::failed(StoreFailure::state(transfer->file.name
                                                              + u" exceeded allowed download size ceiling"));
            const auto appending = QtConcurrent::run([files = transfer->store->files,
                                                      staging = transfer->staging,
                                                      piece] { return files->append(staging, piece); });
            const auto appended = co_await appending;
            if (!appended)
                co_return Attempt::failed(StoreFailure::fromFile(appended.error()));
            thisResponse += piece.size();
            transfer->received += piece.size();
            if (transfer->total && transfer->received - transfer->lastReported >= transfer->reportStep) {
                transfer->lastReported = transfer->received;
                transfer->report(double(transfer->received) / double(*transfer->total));
            }
            if (transfer->stop && transfer->stop())
                co_return Attempt::failed(StoreFailure::cancelled());
            continue;
        }
        if (reply->isFinished())
            break;
        if (transfer->stop && transfer->stop())
            co_return Attempt::failed(StoreFailure::cancelled());
        auto waiting = watch->wait(transfer->store->settings.timeout);
        if (!co_await waiting)
            co_return Attempt::transient(); // the body stalled
    }
    if (reply->error() != QNetworkReply::NoError)
        co_return Attempt::transient(); // cut off; what arrived stays and the next range resumes after it
    co_return Attempt::done();
}

/// Lets an answer whose body is not wanted end by itself (it is small), so
/// that the connection is kept and the reply is not aborted halfway.
QCoro::Task<void> discardBody(std::shared_ptr<ReplyWatch> watch, std::chrono::microseconds timeout)
{
    QNetworkReply *reply = watch->reply();
    while (!reply->isFinished()) {
        reply->readAll();
        auto waiting = watch->wait(timeout);
        if (!co_await waiting)
            co_return;
    }
}

/// One GET of the next range, following redirects.
QCoro::Task<Attempt> requestOnce(std::shared_ptr<FileTransfer> transfer)
{
    SpeechModelStore::Private &store = *transfer->store;
    QUrl url = transfer->file.uri();
    for (int hop = 0;; ++hop) {
        QNetworkReply *reply = store.network->get(
            rangeRequest(url, transfer->received, store.settings.rangeChunkBytes, store.settings.tls));
        reply->setReadBufferSize(readBufferBytes);
        auto watch = std::make_shared<ReplyWatch>(reply, store.timers, store.transferWaits);
        while (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
               && !reply->isFinished()) {
            if (transfer->stop && transfer->stop())
                co_return Attempt::failed(StoreFailure::cancelled());
            auto waiting = watch->wait(store.settings.timeout);
            if (!co_await waiting)
                co_return Attempt::transient(); // no answer in time
        }
        const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusValue.isValid())
            co_return Attempt::transient(); // the network failed before any answer
        const int status = statusValue.toInt();

        if (status != 200 && status != 206) {
            const auto discarding = discardBody(watch, store.settings.timeout);
            co_await discarding;
        }

        if (isRedirect(status)) {
            const auto target = redirectTarget(url, QString::fromLatin1(reply->rawHeader("Location")),
                                               hop + 1);
            if (!target)
                co_return Attempt::failed(StoreFailure::downloadFailed(
                    QStringLiteral("HTTP %1: %2").arg(status).arg(target.error()), false));
            url = *target;
            continue;
        }

        if (status == 206) {
            const ContentRange range = parseContentRange(
                QString::fromLatin1(reply->rawHeader("Content-Range")));
            // Bytes from elsewhere in the file must never be appended here:
            // ask again for the range wanted.
            if (reply->hasRawHeader("Content-Range") && range.start != transfer->received)
                co_return Attempt::transient();
            if (!transfer->total) {
                if (const auto noted = transfer->noteTotal(range.total.value_or(transfer->file.bytes));
                    !noted)
                    co_return Attempt::failed(noted.error());
            }
            const qint64 before = transfer->received;
            const auto appending = appendBody(transfer, watch, transfer->ceiling - transfer->received);
            const Attempt appended = co_await appending;
            if (appended.failure || appended.retry)
                co_return appended;
            if (transfer->received == before)
                co_return Attempt::transient();
        } else if (status == 200) {
            // The server ignored the range: the body is the whole file.
            if (const auto emptied = store.files->write(transfer->staging, {}); !emptied) {
                FileError error = emptied.error();
                error.operation = QStringLiteral("truncate");
                co_return Attempt::failed(StoreFailure::fromFile(error));
            }
            transfer->received = 0;
            transfer->lastReported = 0;
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (!transfer->total && length.isValid()) {
                if (const auto noted = transfer->noteTotal(length.toLongLong()); !noted)
                    co_return Attempt::failed(noted.error());
            }
            const auto appending = appendBody(transfer, watch, transfer->ceiling);
            const Attempt appended = co_await appending;
            if (appended.failure || appended.retry)
                co_return appended;
            if (const auto noted = transfer->noteTotal(transfer->received); !noted)
                co_return Attempt::failed(noted.error());
        } else if (status == 416 && transfer->received > 0) {
            // Nothing left after the staged bytes: the staging file may hold
            // the whole file (a stop after its last piece). Anything else
            // cannot be resumed: start the file again.
            const ContentRange range = parseContentRange(
                QString::fromLatin1(reply->rawHeader("Content-Range")));
            if (range.total == transfer->received) {
                if (const auto noted = transfer->noteTotal(transfer->received); !noted)
                    co_return Attempt::failed(noted.error());
            } else {
                if (const auto emptied = store.files->write(transfer->staging, {}); !emptied)
                    co_return Attempt::failed(StoreFailure::fromFile(emptied.error()));
                transfer->received = 0;
                transfer->lastReported = 0;
                co_return Attempt::transient();
            }
        } else if (isTransientStatus(status)) {
            co_return Attempt::transient();
        } else {
            co_return Attempt::failed(StoreFailure::downloadFailed(QStringLiteral("HTTP %1").arg(status),
                                                                   false));
        }

        transfer->report(transfer->received >= *transfer->total
                             ? 1.0
                             : double(transfer->received) / double(*transfer->total));
        co_return Attempt::done();
    }
}

std::chrono::microseconds defaultRetryDelay(int retry)
{
    const qint64 seconds = std::min<qint64>(qint64(1) << std::clamp(retry - 1, 0, 5), 30);
    return std::chrono::seconds(seconds);
}

} // namespace

QCoro::Task<TransferResult> downloadFile(std::shared_ptr<SpeechModelStore::Private> store,
                                         RemoteModelFile file, QString finalPath, TransferProgress progress,
                                         StopCheck stop)
{
    FileSystem &files = *store->files;
    auto transfer = std::make_shared<FileTransfer>();
    transfer->store = store;
    transfer->file = file;
    transfer->staging = finalPath + u".download";
    transfer->ceiling = file.exactBytes ? *file.exactBytes
                                        : std::max((file.bytes * 115 + 99) / 100, file.bytes + 16 * mebibyte);
    transfer->progress = std::move(progress);
    transfer->stop = std::move(stop);

    if (const auto staged = files.length(transfer->staging)) {
        transfer->received = *staged;
    } else if (!staged.error().isMissing()) {
        co_return StoreFailure::fromFile(staged.error());
    } else if (const auto created = files.write(transfer->staging, {}); !created) {
        co_return StoreFailure::fromFile(created.error());
    }
    if (transfer->ceiling < transfer->received) {
        if (const auto removed = files.remove(transfer->staging); !removed)
            co_return StoreFailure::fromFile(removed.error());
        if (const auto created = files.write(transfer->staging, {}); !created)
            co_return StoreFailure::fromFile(created.error());
        transfer->received = 0;
    }
    transfer->lastReported = transfer->received;

    const auto retryDelay = store->settings.retryDelay ? store->settings.retryDelay : defaultRetryDelay;
    int retries = 0;
    for (;;) {
        if (transfer->total && transfer->received >= *transfer->total)
            break;
        if (transfer->stop && transfer->stop())
            co_return StoreFailure::cancelled();
        const auto requesting = requestOnce(transfer);
        const Attempt attempt = co_await requesting;
        if (attempt.failure) {
            // A refused size means the staged bytes cannot be trusted either.
            if (attempt.failure->kind == StoreFailure::Kind::state)
                files.remove(transfer->staging);
            co_return *attempt.failure;
        }
        if (!attempt.retry) {
            retries = 0;
            continue;
        }
        if (++retries > store->settings.maxRetries)
            co_return StoreFailure::downloadFailed(QStringLiteral("network-interrupted"), true);
        auto pause = delay(*store->timers, retryDelay(retries));
        co_await pause;
    }

    if (transfer->received <= transfer->ceiling
        && (!file.exactBytes || transfer->received == *file.exactBytes)) {
        if (const auto removed = files.remove(finalPath); !removed && !removed.error().isMissing())
            co_return StoreFailure::fromFile(removed.error());
        if (const auto renamed = files.rename(transfer->staging, finalPath, RenameMode::replace); !renamed)
            co_return StoreFailure::fromFile(renamed.error());
        co_return TransferResult{};
    }
    files.remove(transfer->staging);
    co_return StoreFailure::state(QStringLiteral("%1 final byte count %2 exceeds allowed ceiling %3")
                                      .arg(file.name)
                                      .arg(transfer->received)
                                      .arg(transfer->ceiling));
}

} // namespace kestrovale::speech_detail
