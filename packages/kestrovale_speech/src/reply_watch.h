#pragma once

#include "wakeup.h"

#include <QNetworkReply>
#include <QObject>

#include <chrono>
#include <memory>

namespace kestrovale::speech_detail {

/// Turns a reply's signals into wake-ups of the coroutine reading it. The
/// wake-ups are queued, so the coroutine never runs inside the reply's own
/// signal; an unfinished reply is aborted when the watch goes.
class ReplyWatch
{
public:
    ReplyWatch(QNetworkReply *reply, std::shared_ptr<TimerSource> timers)
        : m_reply(reply), m_wakeup(std::move(timers))
    {
        // Calls already queued may arrive after the watch is gone.
        const auto wake = [this, alive = std::weak_ptr<bool>(m_alive)] {
            if (alive.lock())
                m_wakeup.wake();
        };
        m_context = std::make_unique<QObject>();
        QObject::connect(reply, &QNetworkReply::metaDataChanged, m_context.get(), wake, Qt::QueuedConnection);
        QObject::connect(reply, &QNetworkReply::readyRead, m_context.get(), wake, Qt::QueuedConnection);
        QObject::connect(reply, &QNetworkReply::finished, m_context.get(), wake, Qt::QueuedConnection);
    }

    ~ReplyWatch()
    {
        // This may run inside one of the context's own queued calls (the
        // coroutine resumed there ends here): delete it later.
        m_alive.reset();
        QObject::disconnect(m_reply, nullptr, m_context.get(), nullptr);
        m_context.release()->deleteLater();
        // A reply that failed already is ending by itself; aborting it again only warns.
        if (!m_reply->isFinished() && m_reply->error() == QNetworkReply::NoError)
            m_reply->abort();
        m_reply->deleteLater();
    }

    ReplyWatch(const ReplyWatch &) = delete;
    ReplyWatch &operator=(const ReplyWatch &) = delete;

    QNetworkReply *reply() const { return m_reply; }
    Wakeup::Awaiter wait(std::chrono::microseconds timeout) { return m_wakeup.wait(timeout); }

private:
    QNetworkReply *m_reply;
    Wakeup m_wakeup;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<QObject> m_context;
};

} // namespace kestrovale::speech_detail
