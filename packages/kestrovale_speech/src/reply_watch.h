#pragma once

#include "wakeup.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QObject>
#include <QSet>

#include <chrono>
#include <memory>

namespace kestrovale::speech_detail {

/// The waits of a store's running transfers, woken together when a stop
/// is asked for.
struct TransferWaits {
    QSet<Wakeup *> live;

    /// Wakes every wait on the event loop's next turn (never inside the
    /// caller, which may be the transfer's own owner); a wait gone by then
    /// is left out.
    static void wakeSoon(const std::shared_ptr<TransferWaits> &waits)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak = std::weak_ptr<TransferWaits>(waits)] {
                const auto held = weak.lock();
                if (!held)
                    return;
                const QSet<Wakeup *> now = held->live;
                for (Wakeup *wait : now)
                    if (held->live.contains(wait))
                        wait->wake();
            },
            Qt::QueuedConnection);
    }
};

/// Turns a reply's signals into wake-ups of the coroutine reading it. The
/// wake-ups are queued, so the coroutine never runs inside the reply's own
/// signal; an unfinished reply is aborted when the watch goes.
class ReplyWatch
{
public:
    ReplyWatch(QNetworkReply *reply, std::shared_ptr<TimerSource> timers,
               std::shared_ptr<TransferWaits> waits = nullptr)
        : m_reply(reply), m_wakeup(std::move(timers)), m_waits(std::move(waits))
    {
        if (m_waits)
            m_waits->live.insert(&m_wakeup);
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
        if (m_waits)
            m_waits->live.remove(&m_wakeup);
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
    std::shared_ptr<TransferWaits> m_waits;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<QObject> m_context;
};

} // namespace kestrovale::speech_detail
