#pragma once

#include "kestrovale/domain/script.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class ScriptRepository;
class ScriptStream;

/// The library this computer serves to its linked members: the texts of
/// the repository followed by the linked files of the desktop's script
/// sources that the repository does not hold. Kept current from the
/// repository's stream; runs on the owner's event loop.
class SharedLibrary
{
public:
    /// The linked files of the desktop's script sources, read at each
    /// change; an empty list until script sources are wired.
    using LinkedFiles = std::function<QList<Script>()>;
    using Listener = std::function<void()>;

    /// An empty library that never changes.
    SharedLibrary();
    SharedLibrary(std::shared_ptr<ScriptRepository> repository, LinkedFiles linkedFiles = {});
    virtual ~SharedLibrary();
    SharedLibrary(const SharedLibrary &) = delete;
    SharedLibrary &operator=(const SharedLibrary &) = delete;

    QList<Script> scripts() const { return m_scripts; }
    std::optional<Script> script(const QString &id) const;
    bool contains(const QString &id) const { return m_index.contains(id); }
    /// The repository that saves texts changed by members; none for the
    /// empty library.
    std::shared_ptr<ScriptRepository> repository() const { return m_repository; }

    /// Calls `listener` after every change until `unsubscribe`.
    int subscribe(Listener listener);
    void unsubscribe(int subscription);

private:
    void take(const QList<Script> &stored);

    std::shared_ptr<ScriptRepository> m_repository;
    LinkedFiles m_linkedFiles;
    std::unique_ptr<ScriptStream> m_stream;
    QList<Script> m_scripts;
    QHash<QString, qsizetype> m_index;
    QHash<int, Listener> m_listeners;
    int m_nextSubscription = 0;
};

} // namespace kestrovale
