/*
 * Keeps one merged list of scripts, from the repository and from linked files, with an index by
 * id. When the stream reports stored scripts, take() builds a new list and index aside, puts both
 * in place and then calls the listeners. Linked files are read only there, so a change in them
 * shows at the next report.
 */
#include "kestrovale/connectivity/shared_library.h"

#include "kestrovale/data/script_repository.h"

#include <QObject>

namespace kestrovale {

SharedLibrary::SharedLibrary() = default;

SharedLibrary::SharedLibrary(std::shared_ptr<ScriptRepository> repository, LinkedFiles linkedFiles)
    : m_repository(std::move(repository)), m_linkedFiles(std::move(linkedFiles))
{
    if (!m_repository)
        return;
    m_stream = m_repository->watchScripts();
    QObject::connect(m_stream.get(), &ScriptStream::scriptsChanged, m_stream.get(),
                     [this](const QList<Script> &stored) { take(stored); });
    // Comes after the connect, so that a report made at once is not missed.
    m_stream->listen();
}

SharedLibrary::~SharedLibrary()
{
    if (m_stream)
        m_stream->cancel();
}

std::optional<Script> SharedLibrary::script(const QString &id) const
{
    const auto found = m_index.constFind(id);
    if (found == m_index.constEnd())
        return std::nullopt;
    return m_scripts.at(*found);
}

int SharedLibrary::subscribe(Listener listener)
{
    const int subscription = m_nextSubscription++;
    m_listeners.insert(subscription, std::move(listener));
    return subscription;
}

void SharedLibrary::unsubscribe(int subscription)
{
    m_listeners.remove(subscription);
}

void SharedLibrary::take(const QList<Script> &stored)
{
    QList<Script> merged;
    QHash<QString, qsizetype> index;
    auto add = [&](const Script &script) {
        // The first script with an id wins, so a stored one hides a linked file with the same id.
        if (script.id().isEmpty() || index.contains(script.id()))
            return;
        index.insert(script.id(), merged.size());
        merged.append(script);
    };
    for (const Script &script : stored)
        add(script);
    if (m_linkedFiles) {
        for (const Script &script : m_linkedFiles())
            add(script);
    }
    m_scripts = std::move(merged);
    m_index = std::move(index);
    // A listener may unsubscribe itself or others while being told.
    const QList<int> subscriptions = m_listeners.keys();
    for (const int subscription : subscriptions) {
        const auto listener = m_listeners.constFind(subscription);
        if (listener != m_listeners.constEnd()) {
            // Called through a copy, since a listener that unsubscribes itself removes the stored
            // function while it runs.
            const Listener call = *listener;
            call();
        }
    }
}

} // namespace kestrovale
