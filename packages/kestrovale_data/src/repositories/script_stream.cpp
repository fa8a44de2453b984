/*
 * Carries script lists and repository errors from a producer to Qt signals, with pausing and a
 * final cancel. The producer's onListen receives the stream itself and can push events into it
 * with add and addError. Those events are dropped before listen or after cancel, queue up while
 * the stream is paused, and otherwise go straight out through deliver. The three flags and the
 * waiting queue are the whole state, and a cancelled stream can't be started again.
 */
#include "kestrovale/data/script_stream.h"

namespace kestrovale {

ScriptStream::ScriptStream(Producer producer, QObject *parent)
    : QObject(parent), m_producer(std::move(producer))
{
}

// Destroying the stream counts as cancelling it, so a producer that was started still gets its
// onCancel. After an earlier cancel this does nothing more.
ScriptStream::~ScriptStream()
{
    cancel();
}

// Starts the producer at most once: a second call, or a call after cancel, returns without effect.
void ScriptStream::listen()
{
    if (m_listening || m_cancelled)
        return;
    // Set before onListen runs, because add and addError drop events while this flag is false. A
    // producer that pushes its first list from inside onListen would otherwise lose it.
    m_listening = true;
    if (m_producer.onListen)
        m_producer.onListen(*this);
}

// Stops delivery only. The producer isn't told and can keep pushing, so the queue grows until
// resume or cancel. A pause before listen is kept too, and the first events then wait.
void ScriptStream::pause()
{
    m_paused = true;
}

void ScriptStream::resume()
{
    if (!m_paused)
        return;
    // Cleared before the loop, which tests the same flag to notice a new pause made by a receiver.
    // With three events waiting and a pause during the first, the other two stay queued for the
    // next resume.
    m_paused = false;
    // A receiver may pause or cancel again while the waiting events arrive.
    while (!m_paused && !m_cancelled && !m_waiting.isEmpty())
        deliver(m_waiting.takeFirst());
}

// Ends the stream for good and drops what was waiting. The producer hears of it only if listen ran
// before, so onCancel has no call without a matching start.
void ScriptStream::cancel()
{
    if (m_cancelled)
        return;
    // Set before onCancel is called, so a cancel or add made from inside that callback returns at
    // once instead of running again or emitting.
    m_cancelled = true;
    m_waiting.clear();
    if (m_listening && m_producer.onCancel)
        m_producer.onCancel();
}

// The list is emitted at once or, during a pause, stored as its own event. Lists aren't merged:
// two pushed while paused arrive as two scriptsChanged signals.
void ScriptStream::add(const QList<Script> &scripts)
{
    if (!m_listening || m_cancelled)
        return;
    if (m_paused)
        m_waiting.append(scripts);
    else
        deliver(scripts);
}

// An error takes the same queue as the lists, so after a pause it arrives in its place among them.
// It doesn't end the stream, and later lists are still accepted.
void ScriptStream::addError(const RepositoryError &error)
{
    if (!m_listening || m_cancelled)
        return;
    if (m_paused)
        m_waiting.append(error);
    else
        deliver(error);
}

// Turns one event into one signal. An event holds either a list or an error, so when get_if finds
// no list, std::get for the error can't throw.
void ScriptStream::deliver(const Event &event)
{
    if (const auto *scripts = std::get_if<QList<Script>>(&event))
        Q_EMIT scriptsChanged(*scripts);
    else
        Q_EMIT failed(std::get<RepositoryError>(event));
}

} // namespace kestrovale
