/*
 * Sends a request through Qt's network manager and hands back a response whose body is pulled
 * piece by piece. send waits for the status line, next waits for each piece, and readAll joins the
 * pieces. Reply signals, timers and aborts do no reading themselves: they set flags and wake the
 * one waiting coroutine, which then works out why it was woken. That state is shared by the
 * response and its running coroutines, and the last of them to go cancels the timers and drops the
 * reply. Callbacks hold it weakly, so a late one finds nothing to do.
 */
#include "kestrovale/ai/ai_http.h"

#include "kestrovale/core/http_exchange.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <coroutine>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The last reference to an exchange can go while a slot is running on its context object, so that
// object is deleted later by the event loop and not on the spot.
struct DeleteLater {
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

/// Errors of the transfer itself, as opposed to Qt's names for HTTP statuses.
bool isTransportError(QNetworkReply::NetworkError error)
{
    // Qt numbers connection and proxy errors below ContentAccessDenied, where the errors it
    // derives from HTTP statuses begin. A 404 that arrived whole is therefore no transport error,
    // and its body can still be read.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolFailure || error == QNetworkReply::UnknownNetworkError;
}

} // namespace

struct AiHttp::Private {
    AiHttpSettings settings;
    std::unique_ptr<QNetworkAccessManager> ownNetwork;

    QNetworkAccessManager &network() const { return settings.network ? *settings.network : *ownNetwork; }
    void diagnostic(const QString &line) const
    {
        if (settings.diagnostics)
            settings.diagnostics(line);
        else
            qDebug().noquote() << line;
    }
};

/// One exchange: the reply, the wake-ups of the coroutine reading it, and
/// the deadline. Signals are queued, so the reader never runs inside them.
struct AiHttpResponse::Private {
    std::shared_ptr<AiHttp::Private> http;
    QString label; ///< method and address, for diagnostics
    QNetworkReply *reply = nullptr;
    std::unique_ptr<QObject, DeleteLater> context{new QObject};
    // There is room for one reader: a second coroutine waiting on the same exchange would
    // overwrite this handle, and the first would not be resumed.
    std::coroutine_handle<> waiting;
    TimerId deadlineTimer = 0;
    bool deadlinePassed = false;
    /// With a deadline, Qt's no-data timer is off and this one bounds the
    /// quiet between body pieces once the answer has started.
    std::optional<std::chrono::milliseconds> bodyIdleLimit;
    TimerId idleTimer = 0;
    bool wentQuiet = false;
    qint64 bodyRead = 0;
    bool failed = false;
    bool aborted = false; ///< by the reader, who wants no more

    ~Private()
    {
        if (deadlineTimer)
            http->settings.timers->cancel(deadlineTimer);
        if (idleTimer)
            http->settings.timers->cancel(idleTimer);
        if (!reply)
            return;
        // Disconnected before the abort, because abort() makes the reply emit finished.
        reply->disconnect(context.get());
        if (!reply->isFinished())
            reply->abort();
        reply->deleteLater();
    }

    void wake()
    {
        // The handle is cleared before resuming, since the coroutine may wait again at once and
        // store a new one here. A wake with nobody waiting does nothing.
        if (const auto handle = std::exchange(waiting, {}))
            handle.resume();
    }

    /// Resumes at the reply's next sign of life.
    auto nextSign()
    {
        // A wake is not remembered, so callers test their condition right before waiting and again
        // after each wake.
        struct Awaiter {
            Private *self;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle) { self->waiting = handle; }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }

    /// (Re)starts the quiet limit of the body, when this exchange keeps one.
    void armIdle(const std::shared_ptr<Private> &self)
    {
        if (!bodyIdleLimit)
            return;
        // Each piece restarts the count: with a limit of 30 s, a piece at 20 s moves the end to 50
        // s.
        if (idleTimer)
            http->settings.timers->cancel(idleTimer);
        idleTimer = http->settings.timers->singleShot(*bodyIdleLimit, [weak = std::weak_ptr<Private>(self)] {
            if (const auto alive = weak.lock()) {
                // The timer has fired, so its id is cleared to keep the destructor from cancelling
                // it.
                alive->idleTimer = 0;
                // Set before the wake, so the resumed reader finds the reason.
                alive->wentQuiet = true;
                if (!alive->reply->isFinished())
                    alive->reply->abort();
                alive->wake();
            }
        });
    }

    std::optional<AiHttpError> transferError()
    {
        // Our own flags come first, because our aborts also show up in the reply as
        // OperationCanceledError, and a passed deadline would then be reported as a quiet answer.
        if (wentQuiet)
            return AiHttpError{AiHttpError::Kind::timedOut, u"the answer went quiet"_s};
        if (deadlinePassed)
            return AiHttpError{AiHttpError::Kind::timedOut, u"no whole answer in time"_s};
        const auto error = reply->error();
        // Without a deadline Qt's no-data timer aborts the reply itself, which arrives here as a
        // cancel.
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
            return AiHttpError{AiHttpError::Kind::timedOut, u"the answer went quiet"_s};
        if (isTransportError(error))
            return AiHttpError{AiHttpError::Kind::network, reply->errorString()};
        return std::nullopt;
    }

    // Marks the exchange as failed, so that a later next() reports an error instead of reading on,
    // and passes the error through for the caller to return.
    AiHttpError fail(AiHttpError error)
    {
        failed = true;
        http->diagnostic(u"[ai] "_s + label + u": "_s + describe(error));
        return error;
    }
};

AiHttp::AiHttp(AiHttpSettings settings) : d(std::make_shared<Private>())
{
    d->settings = std::move(settings);
    if (!d->settings.timers)
        d->settings.timers = TimerSource::system();
    if (!d->settings.network)
        d->ownNetwork = std::make_unique<QNetworkAccessManager>();
}

AiHttp::~AiHttp() = default;

const AiHttpSettings &AiHttp::settings() const
{
    return d->settings;
}

std::chrono::milliseconds AiHttp::transferTimeoutFor(std::chrono::milliseconds idleLimit,
                                                     std::optional<std::chrono::milliseconds> deadline)
{
    // Qt's no-data timer also runs while the service works on its answer
    // before the status line, and a whole answer may take that long: the
    // deadline bounds that wait, and a timer of our own the body's quiet.
    return deadline ? std::chrono::milliseconds(0) : idleLimit;
}

bool AiHttp::allowsUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = url.host().toLower();
    // Plain http is accepted for this machine alone. Host names are not resolved: one that is no
    // IP address gives a null QHostAddress, which is not loopback.
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

QCoro::Task<Result<AiHttpResponse, AiHttpError>> AiHttp::send(AiHttpRequest request)
{
    // Keeps the settings and the network manager alive even if the AiHttp object goes away during
    // a wait.
    const std::shared_ptr<Private> self = d;
    auto exchange = std::make_shared<AiHttpResponse::Private>();
    exchange->http = self;
    // Only the address without its query or user part: it never carries a key.
    exchange->label = QString::fromLatin1(request.method) + u' '
        + request.url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!allowsUrl(request.url))
        co_return exchange->fail(AiHttpError{AiHttpError::Kind::refused, u"not a secure address"_s});

    QNetworkRequest wire(request.url);
    for (const auto &[name, value] : request.headers)
        wire.setRawHeader(name, value);
    applyHttpSafeguards(wire, transferTimeoutFor(self->settings.idleLimit, request.deadline));
    // Qt's get() takes no body in this form, so a GET that has one goes out as a custom request,
    // like the other methods.
    QNetworkReply *reply = request.body.isEmpty() && request.method == "GET"
        ? self->network().get(wire)
        : self->network().sendCustomRequest(wire, request.method, request.body);
    exchange->reply = reply;
    const auto wake = [weak = std::weak_ptr<AiHttpResponse::Private>(exchange)] {
        if (const auto alive = weak.lock())
            alive->wake();
    };
    QObject *context = exchange->context.get();
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context, wake, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::readyRead, context, wake, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::finished, context, wake, Qt::QueuedConnection);
    if (request.onAbortable) {
        // An abort before the status line makes send return a timeout error, since the reply ends
        // as cancelled. Callers therefore check their stop flag before they look at the error.
        request.onAbortable([weak = std::weak_ptr<AiHttpResponse::Private>(exchange)] {
            if (const auto alive = weak.lock()) {
                alive->aborted = true;
                if (!alive->reply->isFinished())
                    alive->reply->abort();
                alive->wake();
            }
        });
    }
    if (request.deadline) {
        // This timer is not cancelled when the status arrives, so it bounds the body as well.
        exchange->deadlineTimer = self->settings.timers->singleShot(
            *request.deadline, [weak = std::weak_ptr<AiHttpResponse::Private>(exchange)] {
                if (const auto alive = weak.lock()) {
                    alive->deadlineTimer = 0;
                    alive->deadlinePassed = true;
                    if (!alive->reply->isFinished())
                        alive->reply->abort();
                    alive->wake();
                }
            });
    }

    // A wake may come before there is a status, so the state is tested again each time.
    while (!reply->isFinished() && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
           && !exchange->deadlinePassed)
        co_await exchange->nextSign();
    // A status that came in together with the deadline still counts as too late.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() || exchange->deadlinePassed) {
        co_return exchange->fail(exchange->transferError().value_or(AiHttpError{AiHttpError::Kind::network,
                                                                                reply->errorString()}));
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Any status from 300 to 399 ends the exchange here, so callers do not see a redirect as a
    // response.
    if (status >= 300 && status < 400)
        co_return exchange->fail(AiHttpError{AiHttpError::Kind::redirected,
                                             u"redirected (%1)"_s.arg(status)});
    self->diagnostic(u"[ai] "_s + exchange->label + u": "_s + QString::number(status));
    // From here on the quiet limit guards the body; without a deadline Qt's own timer does so
    // already.
    if (request.deadline) {
        exchange->bodyIdleLimit = self->settings.idleLimit;
        exchange->armIdle(exchange);
    }
    co_return AiHttpResponse(exchange);
}

int AiHttpResponse::status() const
{
    return d->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QByteArray AiHttpResponse::header(const QByteArray &name) const
{
    return d->reply->rawHeader(name);
}

void AiHttpResponse::abort() const
{
    // Makes next() report a plain end of the body instead of the error the abort leaves in the
    // reply.
    d->aborted = true;
    if (!d->reply->isFinished())
        d->reply->abort();
    d->wake();
}

// Gives the next piece of the body, an empty optional at its end, or an error. What has already
// arrived is handed out before the end of the reply is looked at.
QCoro::Task<Result<std::optional<QByteArray>, AiHttpError>> AiHttpResponse::next() const
{
    const std::shared_ptr<Private> self = d;
    const qint64 limit = self->http->settings.bodyLimit;
    for (;;) {
        if (self->aborted)
            co_return std::optional<QByteArray>();
        if (self->failed)
            co_return AiHttpError{AiHttpError::Kind::network, u"the answer failed already"_s};
        // Either flag makes transferError return a value, so it can be dereferenced unchecked.
        if (self->deadlinePassed || self->wentQuiet)
            co_return self->fail(*self->transferError());
        if (self->reply->bytesAvailable() > 0) {
            self->armIdle(self);
            // Reads at most one byte past the limit, enough to notice an overlong body: with a
            // limit of 10 and 8 bytes read, it asks for 3. A body of exactly 10 bytes passes.
            QByteArray bytes = self->reply->read(limit + 1 - self->bodyRead);
            self->bodyRead += bytes.size();
            if (self->bodyRead > limit)
                co_return self->fail(AiHttpError{AiHttpError::Kind::tooLong, u"the answer is too long"_s});
            co_return std::optional<QByteArray>(std::move(bytes));
        }
        // Reached once the buffer is empty, so the last bytes of a broken transfer are delivered
        // before its error.
        if (self->reply->isFinished()) {
            if (const auto error = self->transferError())
                co_return self->fail(*error);
            co_return std::optional<QByteArray>();
        }
        co_await self->nextSign();
    }
}

QCoro::Task<Result<QByteArray, AiHttpError>> AiHttpResponse::readAll() const
{
    QByteArray body;
    for (;;) {
        auto reading = next();
        auto piece = co_await reading;
        if (!piece)
            co_return piece.error();
        // An abort ends the body in the same way, so a stopped read returns the part gathered so
        // far as a success.
        if (!*piece)
            co_return body;
        body += **piece;
    }
}

QString describe(const AiHttpError &error)
{
    switch (error.kind) {
    case AiHttpError::Kind::refused:
        return u"refused to send to an address that is not secure"_s;
    case AiHttpError::Kind::network:
        return u"no connection: "_s + error.message;
    case AiHttpError::Kind::timedOut:
        return u"timed out: "_s + error.message;
    case AiHttpError::Kind::redirected:
        return u"refused a redirect: "_s + error.message;
    case AiHttpError::Kind::tooLong:
        return u"the answer is too long"_s;
    }
    return error.message;
}

} // namespace kestrovale
