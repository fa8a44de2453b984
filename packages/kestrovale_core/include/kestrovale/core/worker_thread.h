#pragma once

#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <utility>
#include <variant>

// The one worker facility of every package that runs a library on a thread
// of its own (the recognisers, the language model): a named QThread with an
// event loop of its own, and inboxes that post moved messages onto the loop
// of the thread that opened them. Workers share nothing; every message is a
// value moved into the receiver's queue (the audio bytes of a chunk change
// hands, they are never shared).

namespace kestrovale {

/// A worker died of an exception nothing caught: its text and where.
struct WorkerFault {
    QString error;
    QString stack;
};
/// The worker's thread has ended (the empty message).
struct WorkerEnded {};

namespace detail {

struct InboxShared {
    QMutex mutex;
    QObject *receiver = nullptr; ///< null once closed
};

template <typename Message>
class InboxEvent final : public QEvent
{
public:
    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }
    explicit InboxEvent(Message &&posted) : QEvent(type()), message(std::move(posted)) {}
    Message message;
};

/// Lives on the receiving thread; calls the handler for each posted message.
class InboxReceiverObject : public QObject
{
public:
    std::function<bool(QEvent *)> deliver;
    bool event(QEvent *event) override
    {
        if (deliver && deliver(event))
            return true;
        return QObject::event(event);
    }
};

/// Every handler runs inside this: an exception that escapes it is handed
/// to the thread's fault handler instead of unwinding through Qt.
void runGuarded(const std::function<void()> &work);

} // namespace detail

/// Where messages of one kind go: a cheap, copyable, thread-safe handle.
/// Posting to a closed inbox drops the message.
template <typename Message>
class Inbox
{
public:
    Inbox() = default;
    explicit Inbox(std::shared_ptr<detail::InboxShared> shared) : m_shared(std::move(shared)) {}

    /// Moves the message onto the receiver's event loop; false when closed.
    bool post(Message message) const
    {
        if (!m_shared)
            return false;
        QMutexLocker lock(&m_shared->mutex);
        if (!m_shared->receiver)
            return false;
        QCoreApplication::postEvent(m_shared->receiver, new detail::InboxEvent<Message>(std::move(message)));
        return true;
    }
    bool isOpen() const
    {
        if (!m_shared)
            return false;
        QMutexLocker lock(&m_shared->mutex);
        return m_shared->receiver != nullptr;
    }
    bool isNull() const { return !m_shared; }

private:
    std::shared_ptr<detail::InboxShared> m_shared;
};

/// The receiving end of an inbox, opened on the thread whose loop runs the
/// handler. Messages are handled one at a time, in the order each sender
/// posted them. Closing (or destroying) it drops what is still queued.
template <typename Message>
class InboxReceiver
{
public:
    using Handler = std::function<void(Message &&)>;

    explicit InboxReceiver(Handler handler = {})
        : m_object(std::make_unique<detail::InboxReceiverObject>()),
          m_shared(std::make_shared<detail::InboxShared>()), m_handler(std::move(handler))
    {
        m_shared->receiver = m_object.get();
        m_object->deliver = [this](QEvent *event) {
            if (event->type() != detail::InboxEvent<Message>::type())
                return false;
            auto *posted = static_cast<detail::InboxEvent<Message> *>(event);
            if (m_handler && !m_closed)
                detail::runGuarded([&] { m_handler(std::move(posted->message)); });
            return true;
        };
    }
    ~InboxReceiver()
    {
        close();
        m_handler = {};
    }
    InboxReceiver(const InboxReceiver &) = delete;
    InboxReceiver &operator=(const InboxReceiver &) = delete;

    /// Messages that arrive before a handler is set wait in the loop's queue
    /// only if the loop does not run meanwhile; set it before returning to the loop.
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    Inbox<Message> address() const { return Inbox<Message>(m_shared); }
    void close()
    {
        {
            QMutexLocker lock(&m_shared->mutex);
            m_shared->receiver = nullptr;
        }
        // The handler may be the caller (a worker closing its own inbox), so
        // it is kept until the receiver goes.
        m_closed = true;
        if (m_object)
            QCoreApplication::removePostedEvents(m_object.get());
    }
    bool isOpen() const { return address().isOpen(); }

private:
    std::unique_ptr<detail::InboxReceiverObject> m_object;
    std::shared_ptr<detail::InboxShared> m_shared;
    Handler m_handler;
    bool m_closed = false;
};

/// The most of a thread's name Linux keeps (`pthread_setname_np` refuses
/// longer ones): the first 15 bytes of its UTF-8, never a split character.
QByteArray osThreadName(const QString &fullName);

/// One worker thread. `entry` runs first on the new thread's loop and
/// returns what must live as long as the loop (its inboxes, its state);
/// that is destroyed on the thread once the loop ends. An exception that
/// escapes the entry or any inbox handler is reported through `onFault`
/// (called on the worker's thread) and the loop carries on; the end of the
/// thread through `onEnded`, after everything the entry made is gone.
///
/// When the application object goes, every worker still running is asked to
/// stop (`quit`, `requestInterruption`) and waited for, 30 s at most: the
/// libraries the workers call are torn down as the process ends, and must
/// not be under one.
class WorkerThread final : public QThread
{
public:
    using Entry = std::function<std::shared_ptr<void>()>;

    WorkerThread(QString fullName, Entry entry, std::function<void(WorkerFault)> onFault,
                 std::function<void()> onEnded);
    /// Ends the loop and waits for the thread.
    ~WorkerThread() override;

    /// The whole name, for diagnostics; the OS name may be cut.
    const QString &fullName() const { return m_fullName; }
    /// The name the OS was given (empty before the thread ran).
    QByteArray osName() const;

    /// Ends the current worker's loop; call on the worker's own thread.
    static void quitCurrent();

protected:
    void run() override;

private:
    QString m_fullName;
    Entry m_entry;
    std::function<void(WorkerFault)> m_onFault;
    std::function<void()> m_onEnded;
    mutable QMutex m_nameMutex;
    QByteArray m_osName;
};

/// Takes over a worker thread whose owner goes while the worker is still
/// inside a call that cannot be cut short (a library's load or decode).
/// The thread holds everything it touches, so nothing freed is reached; it
/// is let go once it has ended. Without an application object (the process
/// is ending) it is waited for at once.
void keepUntilEnded(std::unique_ptr<WorkerThread> thread);

/// Starts a worker whose replies (and its fault and its end) go to `replies`.
/// `Report` must be constructible from `WorkerFault` and `WorkerEnded`.
template <typename Report>
std::unique_ptr<WorkerThread> spawnWorker(const QString &fullName, Inbox<Report> replies,
                                          WorkerThread::Entry entry)
{
    auto thread = std::make_unique<WorkerThread>(
        fullName, std::move(entry), [replies](WorkerFault fault) { replies.post(Report(std::move(fault))); },
        [replies] { replies.post(Report(WorkerEnded{})); });
    thread->start();
    return thread;
}

} // namespace kestrovale
