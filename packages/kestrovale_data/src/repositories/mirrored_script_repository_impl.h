/*
 * Keeps a local cache in step with a remote source. A sync fetches the remote items, saves the
 * changed ones to the cache and then deletes mirrored copies that the fetch no longer holds. Calls
 * to sync that overlap share one run through a one-shot kept in the state. Reading, creating,
 * saving and deleting single scripts go straight to the cache, and watching starts a sync without
 * waiting for it. The coroutines hold the shared state themselves, so it outlives the repository
 * object for as long as they need it.
 */
#pragma once

// The mirror's body, compiled once for each source by its own file.

#include "kestrovale/data/mirrored_script_repository.h"

#include "mirror_support.h"

#include "kestrovale/core/one_shot.h"

#include <QHash>

namespace kestrovale {

namespace mirror {
using SyncOutcome = std::optional<QSet<QString>>;
} // namespace mirror

template <typename Source>
struct MirroredScriptRepository<Source>::State {
    Inputs in;
    // Set while a sync is under way and null otherwise; a call to sync that finds it set joins
    // that run.
    std::shared_ptr<InlineOneShot<mirror::SyncOutcome>> running;
    // Cleared when a run starts. A run that stops because the gateway is not connected leaves it
    // empty, so an outcome of none with no failure here means disconnected.
    std::optional<Error> lastFailure;
};

namespace mirror {

// Only the message of the repository error is carried over; the kind marks that the cache failed
// and not the fetch.
template <typename Error>
Error cacheFailure(const RepositoryError &error)
{
    return Error{.kind = Error::Kind::cache, .message = error.message};
}

// Gives the remote ids of the fetched items, or none when the run stopped early. The state is
// taken by value so that the coroutine's frame keeps it alive across each wait.
template <typename Source>
QCoro::Task<SyncOutcome> runSync(std::shared_ptr<typename MirroredScriptRepository<Source>::State> state)
{
    using Repository = MirroredScriptRepository<Source>;
    using Error = typename Repository::Error;
    state->lastFailure.reset();
    auto asking = state->in.gateway->isConnected();
    if (!co_await asking)
        co_return std::nullopt;
    auto fetching = state->in.gateway->fetchScripts();
    const auto fetched = co_await fetching;
    if (!fetched) {
        state->lastFailure = fetched.error();
        co_return std::nullopt;
    }
    // Signed out while the items came: nothing is written.
    auto askingAgain = state->in.gateway->isConnected();
    if (!co_await askingAgain)
        co_return std::nullopt;

    // An empty list, also given when the stream fails, means that no item has a cached copy and
    // that the deletion loop below has nothing to visit.
    auto listing = firstListOf(*state->in.cache);
    const QList<Script> current = co_await listing;
    // Holds mirrored scripts only, by the same test as isRemote. Local scripts stay out, so the
    // deletion loop cannot reach them.
    QHash<QString, Script> cached;
    for (const Script &script : current)
        if (script.source() == Source::scriptSource || script.id().startsWith(Repository::scriptIdPrefix))
            cached.insert(script.id(), script);

    // Two forms of the same ids: with a prefix "p:", item "42" goes into fetchedIds as "42" for
    // the caller and into seen as "p:42" for comparison with the cache.
    QSet<QString> fetchedIds;
    QSet<QString> seen;
    const QString fallback = state->in.languageCode ? state->in.languageCode() : QStringLiteral("en");
    for (const auto &item : *fetched) {
        const QString id = Repository::idFor(item.id);
        fetchedIds.insert(item.id);
        seen.insert(id);
        const auto copy = cached.constFind(id);
        const Script *cachedCopy = copy != cached.constEnd() ? &*copy : nullptr;
        // None means there is nothing to save. The id is already in seen by now, so the unchanged
        // copy is not deleted later.
        std::optional<Script> script = Source::changedCopy(id, item, cachedCopy, fallback);
        if (!script)
            continue;
        if (cachedCopy)
            script = script->withLocalFlagsFrom(*cachedCopy);
        auto saving = state->in.cache->saveScript(*script);
        const auto saved = co_await saving;
        // The first failed save ends the run before any deletion; items saved earlier in the run
        // stay saved.
        if (!saved) {
            state->lastFailure = cacheFailure<Error>(saved.error());
            co_return std::nullopt;
        }
    }
    // Deletions come last, once each needed save has succeeded. The loop walks the map built
    // earlier, not the cache, so deleting does not disturb it.
    for (auto it = cached.constBegin(); it != cached.constEnd(); ++it) {
        if (seen.contains(it.key()))
            continue;
        auto deleting = state->in.cache->deleteScript(it.key());
        const auto deleted = co_await deleting;
        if (!deleted) {
            state->lastFailure = cacheFailure<Error>(deleted.error());
            co_return std::nullopt;
        }
    }
    co_return fetchedIds;
}

template <typename Source>
QCoro::Task<> runAndShare(std::shared_ptr<typename MirroredScriptRepository<Source>::State> state,
                          std::shared_ptr<InlineOneShot<SyncOutcome>> done)
{
    auto running = runSync<Source>(state);
    const SyncOutcome outcome = co_await running;
    // Cleared before the outcome is handed out: a waiter that resumes inside complete() and calls
    // sync() again must start a new run, not join this finished one.
    if (state->running == done)
        state->running.reset();
    done->complete(outcome);
}

} // namespace mirror

template <typename Source>
MirroredScriptRepository<Source>::MirroredScriptRepository(Inputs inputs, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->in = std::move(inputs);
}

template <typename Source>
MirroredScriptRepository<Source>::~MirroredScriptRepository() = default;

template <typename Source>
QString MirroredScriptRepository<Source>::idFor(const QString &remoteId)
{
    return scriptIdPrefix.toString() + remoteId;
}

// The inverse of idFor. An id without the prefix gives none, while the bare prefix gives an empty
// remote id.
template <typename Source>
std::optional<QString> MirroredScriptRepository<Source>::remoteIdOf(QStringView scriptId)
{
    if (!scriptId.startsWith(scriptIdPrefix))
        return std::nullopt;
    return scriptId.mid(scriptIdPrefix.size()).toString();
}

// The caller that starts a run and those that join it wait on the same one-shot: three calls
// during one run cause one fetch and get the same outcome.
template <typename Source>
QCoro::Task<mirror::SyncOutcome> MirroredScriptRepository<Source>::sync()
{
    const auto state = m_state;
    std::shared_ptr<InlineOneShot<mirror::SyncOutcome>> done = state->running;
    if (!done) {
        done = InlineOneShot<mirror::SyncOutcome>::make();
        // Set before the run starts, because the task begins at once and may finish without
        // suspending. Set afterwards, it would leave a finished run in place for later callers to
        // join.
        state->running = done;
        auto starting = mirror::runAndShare<Source>(state, done); // runs on by itself
        Q_UNUSED(starting);
    }
    auto waiting = done->wait();
    co_return co_await waiting;
}

// Deletes the mirrored copies from the cache. The first failed delete ends the loop with its
// error, and copies deleted before it stay deleted.
template <typename Source>
QCoro::Task<RepositoryResult<void>> MirroredScriptRepository<Source>::removeRemoteScripts()
{
    const auto state = m_state;
    // A sync under way is waited out first, whatever its outcome, since it could still save copies
    // while they are being removed. The local pointer keeps the one-shot alive after the run
    // clears the state's own.
    if (const auto running = state->running) {
        auto waiting = running->wait();
        co_await waiting;
    }
    auto listing = mirror::firstListOf(*state->in.cache);
    const QList<Script> current = co_await listing;
    for (const Script &script : current) {
        if (!isRemote(script))
            continue;
        auto deleting = state->in.cache->deleteScript(script.id());
        const auto deleted = co_await deleting;
        if (!deleted)
            co_return deleted.error();
    }
    co_return RepositoryResult<void>();
}

template <typename Source>
bool MirroredScriptRepository<Source>::isRemote(const Script &script) const
{
    return script.source() == Source::scriptSource || script.id().startsWith(scriptIdPrefix);
}

template <typename Source>
auto MirroredScriptRepository<Source>::lastFailure() const -> std::optional<Error>
{
    return m_state->lastFailure;
}

template <typename Source>
QCoro::Task<RepositoryResult<std::optional<Script>>> MirroredScriptRepository<Source>::getScript(QString id)
{
    // The local copy keeps the state alive if the repository is destroyed during the wait; the
    // other forwarding methods do the same.
    const auto state = m_state;
    auto getting = state->in.cache->getScript(id);
    co_return co_await getting;
}

template <typename Source>
QCoro::Task<RepositoryResult<Script>> MirroredScriptRepository<Source>::createScript(QString languageCode,
                                                                                     LanguageScope scope)
{
    const auto state = m_state;
    auto creating = state->in.cache->createScript(languageCode, scope);
    co_return co_await creating;
}

template <typename Source>
QCoro::Task<RepositoryResult<void>> MirroredScriptRepository<Source>::saveScript(Script script)
{
    const auto state = m_state;
    auto saving = state->in.cache->saveScript(script);
    co_return co_await saving;
}

// Removes the cached copy only and does not call the gateway, so a later sync that still fetches
// the item treats it as one without a copy.
template <typename Source>
QCoro::Task<RepositoryResult<void>> MirroredScriptRepository<Source>::deleteScript(QString id)
{
    const auto state = m_state;
    auto deleting = state->in.cache->deleteScript(id);
    co_return co_await deleting;
}

// Returns the cache's own stream at once. A failure of the sync started here is not in the return
// value; it is left for lastFailure().
template <typename Source>
std::unique_ptr<ScriptStream> MirroredScriptRepository<Source>::watchScripts()
{
    auto starting = sync(); // not waited for
    Q_UNUSED(starting);
    return m_state->in.cache->watchScripts();
}

} // namespace kestrovale
