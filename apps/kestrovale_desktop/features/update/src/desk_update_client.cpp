#include "kestrovale/update/desk_update_client.h"

#include "kestrovale/update/desk_install_channel.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

#include <coroutine>

using namespace Qt::StringLiterals;

namespace kestrovale {

struct DeskUpdateClient::Private {
    DeskUpdateClientSettings settings;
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

namespace {

/// Waits for the reply to finish or for the time limit, whichever comes
/// first; the loser is disarmed, so the coroutine resumes once.
class FinishedOrTimedOut
{
public:
    FinishedOrTimedOut(QNetworkReply *reply, TimerSource &timers, std::chrono::microseconds limit)
        : m_reply(reply), m_timers(timers), m_limit(limit)
    {
    }

    bool await_ready() const noexcept { return m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto state = m_state;
        state->finished = QObject::connect(m_reply, &QNetworkReply::finished, m_reply,
                                           [state, waiting, this] {
                                               if (state->resumed)
                                                   return;
                                               state->resumed = true;
                                               m_timers.cancel(state->timer);
                                               waiting.resume();
                                           });
        state->timer = m_timers.singleShot(m_limit, [state, waiting] {
            if (state->resumed)
                return;
            state->resumed = true;
            state->timedOut = true;
            QObject::disconnect(state->finished);
            waiting.resume();
        });
    }
    /// True when the time limit ran out first.
    bool await_resume() const noexcept { return m_state->timedOut; }

private:
    struct State {
        bool resumed = false;
        bool timedOut = false;
        TimerId timer = 0;
        QMetaObject::Connection finished;
    };

    QNetworkReply *m_reply;
    TimerSource &m_timers;
    std::chrono::microseconds m_limit;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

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

} // namespace

DeskUpdateClient::DeskUpdateClient(DeskUpdateClientSettings settings) : d(std::make_shared<Private>())
{
    d->settings = std::move(settings);
    if (!d->settings.timers)
        d->settings.timers = TimerSource::system();
    if (d->settings.platform.isEmpty())
        d->settings.platform = deskUpdatePlatform().wire.toString();
    if (!d->settings.network)
        d->ownNetwork = std::make_unique<QNetworkAccessManager>();
}

DeskUpdateClient::~DeskUpdateClient() = default;

const std::optional<QUrl> &DeskUpdateClient::address() const
{
    return d->settings.address;
}

QUrl DeskUpdateClient::requestUrl(qint64 build, const QString &channelWire, const QString &language) const
{
    if (!d->settings.address)
        return {};
    QUrl url = *d->settings.address;
    QUrlQuery query;
    const auto item = [&query](const QString &key, const QString &value) {
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    item(u"p"_s, d->settings.platform);
    item(u"b"_s, QString::number(build));
    item(u"l"_s, language);
    item(u"s"_s, channelWire);
    url.setQuery(query);
    return url;
}

QCoro::Task<std::optional<DeskUpdatePolicy>> DeskUpdateClient::check(qint64 build, QString channelWire,
                                                                     QString language)
{
    if (!d->settings.address)
        co_return std::nullopt;
    // The private part outlives this client while a check runs.
    const std::shared_ptr<Private> self = d;
    QNetworkRequest request(requestUrl(build, channelWire, language));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(self->network().get(request));
    FinishedOrTimedOut waiting(reply.get(), *self->settings.timers, timeLimit);
    const bool timedOut = co_await waiting;
    if (timedOut) {
        self->diagnostic(u"[update] no answer: timed out after %1 s"_s.arg(timeLimit.count()));
        co_return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError
        && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        self->diagnostic(u"[update] no answer: "_s + reply->errorString());
        co_return std::nullopt;
    }
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    const OrderedJson body = parseJson(QString::fromUtf8(reply->readAll()));
    if (body.is_discarded() || !body.is_object())
        co_return std::nullopt;
    co_return DeskUpdatePolicy::fromJson(body, build);
}

} // namespace kestrovale
