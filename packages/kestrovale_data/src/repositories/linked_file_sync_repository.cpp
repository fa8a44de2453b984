/*
 * Keeps cached scripts and the linked files behind them in step, in both directions. Reading runs
 * in passes: runSync joins or queues a pass, runPass goes through the references, and syncOne
 * fetches a file and stores its content in the cache. Writing goes from saveScript through one
 * pending text per file to drain, which hands it to the gateway and turns a refused edit into a
 * library copy. The coroutines share one State by shared_ptr, so they can outlive the repository
 * object. Writes go before reads: syncOne waits for a running drain before it fetches.
 */
#include "kestrovale/data/linked_file_sync_repository.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/domain/language_detection.h"
#include "kestrovale/files/linked_file_provider.h"
#include "mirror_support.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <array>
#include <coroutine>

namespace kestrovale {
namespace {

using Report = LinkedFileSyncReport;
using mirror::coverColorFor;
using mirror::firstListOf;

/// Resumes from the event loop's next turn, so that texts saved in the same
/// turn collapse into one write.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // The application object is the timer's context, so the coroutine resumes in that object's
        // thread, and not at all once the object is destroyed.
        QTimer::singleShot(0, QCoreApplication::instance(), [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept {}
};

// One requested run over the references, limited to a single ref id when only is set. Requests may
// join it until started turns true; after that it may already have read what a new caller wants
// read again.
struct Pass {
    // Decides who may join: a fresh request does not share a waiting pass that is not fresh.
    bool fresh = false;
    std::optional<QString> only;
    bool started = false;
    bool done = false;
    std::shared_ptr<InlineOneShot<Report>> completion = InlineOneShot<Report>::make();
};

// A missing error compares unequal to both values, so it ends as unavailable, like the errors not
// named here.
LinkedFileStatus statusOfError(std::optional<LinkedFileError> error)
{
    if (error == LinkedFileError::gone)
        return LinkedFileStatus::gone;
    if (error == LinkedFileError::denied)
        return LinkedFileStatus::denied;
    return LinkedFileStatus::unavailable;
}

QString titleFor(const LinkedFileContent &content)
{
    return mirror::titleOrUntitled(content.title);
}

// Builds the script as the file alone describes it, without local choices; syncOne merges in the
// existing script's flags and reading settings before it saves.
Script scriptFor(const QString &scriptId, const LinkedFileContent &content, const QString &title,
                 const QString &fallbackLanguage)
{
    const QString language = detectLanguageCode(title + u' ' + content.text, fallbackLanguage);
    const Script script(ScriptFields{.id = scriptId,
                                     .title = title,
                                     .source = ScriptSource::file,
                                     .languageCode = language,
                                     .text = Script::clampText(content.text),
                                     .updatedAt = content.lastModified,
                                     .coverColor = coverColorFor(scriptId),
                                     .pinned = false,
                                     .hasUnsupportedContent = content.hasUnsupportedContent,
                                     .sourceText = content.sourceText,
                                     .sourceFormat = content.sourceFormat.value_or(SourceTextFormat::plain)});
    return script.withFormattedText(content.text, content.format);
}

// Tells whether the cache already shows the file's content. The text is compared in clamped form,
// as it is stored, so a file over the limit does not look changed each time. The source format
// counts only with a source text, because scriptFor stores plain for a missing format and that
// would never equal the empty value. A newer modification time alone is no change.
bool showsContent(const Script &existing, const LinkedFileContent &content, const QString &title,
                  const Script &candidate)
{
    return existing.title() == title && existing.text() == Script::clampText(content.text)
        && existing.sourceText() == content.sourceText
        && (!content.sourceText || existing.sourceFormat() == content.sourceFormat)
        && existing.hasUnsupportedContent() == content.hasUnsupportedContent
        && existing.format() == candidate.format();
}

// A missing format and the not-given marker both become an empty format for the text, so a copy is
// built with a definite one.
ScriptFormat formatOf(const Script &script)
{
    const std::optional<ScriptFormat> &format = script.format();
    return format && !format->isNotGivenMarker() ? *format : ScriptFormat::empty(script.text());
}

} // namespace

// Empty when the pass had no entry for this file, as after a pass limited to another file or one
// that threw.
std::optional<LinkedFileStatus> LinkedFileSyncReport::statusOf(const QString &refId) const
{
    const auto found = statuses.constFind(refId);
    return found == statuses.cend() ? std::nullopt : std::optional<LinkedFileStatus>(*found);
}

// Shared by the repository and its coroutines, which hold their own shared_ptr across awaits.
// After the repository is destroyed owner reads as null, so it must be checked before a signal is
// emitted.
struct LinkedFileSyncRepository::State {
    LinkedFileSyncInputs in;
    QPointer<LinkedFileSyncRepository> owner;
    /// Ref id → the source text still to be written; the latest wins.
    QHash<QString, QString> pendingWrites;
    /// Ref id → the completion of its running write-back.
    QHash<QString, std::shared_ptr<InlineOneShot<bool>>> drains;
    // Ref id → why the last write-back failed while its edit stays pending. A successful or
    // refused write removes the entry.
    QHash<QString, LinkedFileError> writeErrors;
    /// Ref id → the content hash of the file content the cached script
    /// shows, so that a write-back can tell a change another program made.
    QHash<QString, QString> shownHashes;
    /// Ref id → the library script that holds its refused edit, so that
    /// later saves of the same edit update that copy instead of adding one.
    QHash<QString, QString> copies;
    /// Ref id → how many edits were saved or written back, so that a read
    /// that overlapped one does not put the file's older content back.
    QHash<QString, quint64> edits;
    // The newest pass, be it waiting, running or finished; the next new pass queues behind it.
    std::shared_ptr<Pass> lastPass;
    /// The end of the latest save: saves run one after another, so that the
    /// cache and the file end with the text saved last.
    std::shared_ptr<InlineOneShot<bool>> lastSave;

    // Asks the gateway anew on each call, so code that has just awaited sees an unlink or a
    // changed flag.
    std::optional<LinkedFileRef> refOf(const QString &refId) const
    {
        for (const LinkedFileRef &ref : in.gateway->refs()) {
            if (ref.id == refId)
                return ref;
        }
        return std::nullopt;
    }
};

namespace {

using State = LinkedFileSyncRepository::State;

QCoro::Task<> waitForDrain(std::shared_ptr<State> state, QString refId)
{
    // The local pointer keeps the completion alive when drain removes it from the hash. A drain
    // that starts after this lookup is not waited for.
    if (const auto drain = state->drains.value(refId)) {
        auto waiting = drain->wait();
        co_await waiting;
    }
}

/// Applies the change to the current reference and stores it when it differs.
QCoro::Task<> merge(std::shared_ptr<State> state, QString refId,
                    std::function<LinkedFileRef(const LinkedFileRef &)> change)
{
    // Starts from the stored reference and not from a caller's older one, so fields changed during
    // the caller's awaits survive. When the reference is gone nothing is stored, so an unlinked
    // file does not come back.
    const std::optional<LinkedFileRef> current = state->refOf(refId);
    if (!current)
        co_return;
    const LinkedFileRef next = change(*current);
    if (next == *current)
        co_return;
    auto replacing = state->in.replace(next);
    co_await replacing;
}

// A failed read and an absent script both come back empty; callers treat the two alike.
QCoro::Task<std::optional<Script>> cachedScript(std::shared_ptr<State> state, QString scriptId)
{
    auto reading = state->in.cache->getScript(scriptId);
    const auto read = co_await reading;
    co_return read ? *read : std::nullopt;
}

/// The cached script's text as a library script: a new one, announced, or
/// the copy an earlier refusal of the same edit made, updated quietly.
QCoro::Task<std::optional<QString>> copyToLibrary(std::shared_ptr<State> state, Script cached, bool withFlag,
                                                  std::optional<QString> keptFor)
{
    ScriptRepository &library = *state->in.library;
    // If the earlier copy cannot be read, no longer exists or cannot be saved, control falls
    // through and a new copy is made, so the edit is still kept.
    if (keptFor) {
        if (const auto earlier = state->copies.constFind(*keptFor); earlier != state->copies.cend()) {
            auto reading = library.getScript(*earlier);
            const auto read = co_await reading;
            if (read && *read) {
                const Script updated = (*read)
                                           ->withFormattedText(cached.text(), formatOf(cached))
                                           .copyWith({.title = cached.title()});
                auto saving = library.saveScript(updated);
                const RepositoryResult<void> saved = co_await saving;
                if (saved)
                    co_return updated.id();
            }
        }
    }
    auto creating = library.createScript(cached.languageCode(), cached.scope());
    const auto created = co_await creating;
    if (!created)
        co_return std::nullopt;
    Script copy = created->withFormattedText(cached.text(), formatOf(cached))
                      .copyWith({.title = cached.title(), .collectionIds = cached.collectionIds()});
    // saveCopy asks for the flag; copies of refused edits leave it as createScript set it.
    if (withFlag)
        copy = copy.copyWith({.hasUnsupportedContent = cached.hasUnsupportedContent()});
    auto saving = library.saveScript(copy);
    const RepositoryResult<void> saved = co_await saving;
    if (!saved)
        co_return std::nullopt;
    // Recorded after the save succeeded, so that later refusals do not look for a copy that was
    // never filled. The owner may have gone while the library was awaited.
    if (keptFor) {
        state->copies.insert(*keptFor, copy.id());
        if (state->owner)
            Q_EMIT state->owner->keptAsCopy(LinkedFileSyncRepository::idFor(*keptFor));
    }
    co_return copy.id();
}

// Copies what the cache holds for this file, not the text in pendingWrites. The result is empty
// when no source text is cached or the library fails.
QCoro::Task<std::optional<QString>> keepEdit(std::shared_ptr<State> state, QString refId)
{
    auto reading = cachedScript(state, LinkedFileSyncRepository::idFor(refId));
    const std::optional<Script> cached = co_await reading;
    if (!cached || !cached->sourceText())
        co_return std::nullopt;
    auto copying = copyToLibrary(state, *cached, false, refId);
    co_return co_await copying;
}

/// A pending edit whose link went while it waited: the cached script still
/// holds it, and the sweep would delete it with the script.
QCoro::Task<> keepUnlinkedEdit(std::shared_ptr<State> state, QString refId)
{
    // A save made during the last write may have left a newer text here; no file remains to take
    // it, and the cached script is what gets copied.
    state->pendingWrites.remove(refId);
    auto keeping = keepEdit(state, refId);
    co_await keeping;
}

// Declared early because drain can start a pass, while a pass can start a drain through syncOne.
QCoro::Task<Report> runSync(std::shared_ptr<State> state, bool fresh, std::optional<QString> only);

// Writes one file's pending texts until none is left; queueWrite keeps it to one drain per ref id.
// Texts saved during a write replace each other: if A is being written while B and then C are
// saved, the file gets A and then C.
QCoro::Task<> drain(std::shared_ptr<State> state, QString refId, std::shared_ptr<InlineOneShot<bool>> done)
{
    co_await NextTurn();
    bool refreshAfter = false;
    while (state->pendingWrites.contains(refId)) {
        // Taken out before the write, so a save made during the await adds an entry of its own for
        // the next turn of the loop.
        const QString text = state->pendingWrites.take(refId);
        const std::optional<LinkedFileRef> ref = state->refOf(refId);
        if (!ref) {
            auto keeping = keepUnlinkedEdit(state, refId);
            co_await keeping;
            break;
        }
        // The last shown hash lets the gateway detect a conflict; without one it gets nothing to
        // compare. The value is copied before the await, since an insert made meanwhile may
        // invalidate the iterator.
        const auto shown = state->shownHashes.constFind(refId);
        auto writing = state->in.gateway->write(
            *ref, text, shown == state->shownHashes.cend() ? std::nullopt : std::optional<QString>(*shown));
        const LinkedFileWrite written = co_await writing;
        // The link may have gone while the write ran. The edit is then kept in the library
        // whatever the write returned.
        if (!state->refOf(refId)) {
            auto keeping = keepUnlinkedEdit(state, refId);
            co_await keeping;
            break;
        }
        if (!written.error) {
            state->writeErrors.remove(refId);
            // The next write is compared with this hash, so the repository's own write does not
            // pass for another program's change.
            if (written.contentHash)
                state->shownHashes.insert(refId, *written.contentHash);
            // Counted here as well as at the save, because a fetch begun between the two may have
            // read the file's old content.
            state->edits[refId] += 1;
            auto clearing = merge(state, refId,
                                  [](const LinkedFileRef &r) { return r.copyWith({.writePending = false}); });
            co_await clearing;
            continue;
        }
        if (written.conflict || written.error == LinkedFileError::readOnly) {
            // The file keeps what it holds; the edit lives on in the library.
            // A save made meanwhile stays pending: the next turn refuses it
            // the same way and updates the same copy.
            state->writeErrors.remove(refId);
            auto keeping = keepEdit(state, refId);
            co_await keeping;
            const bool refused = !written.conflict;
            // Either way the edit no longer waits for the file. A read-only refusal also clears
            // writable, which sends later saves to the copying branch of saveInTurn; after a
            // conflict the file stays writable.
            auto marking = merge(state, refId, [refused](const LinkedFileRef &r) {
                return refused ? r.copyWith({.writable = false, .writePending = false})
                               : r.copyWith({.writePending = false});
            });
            co_await marking;
            // Once set it stays set, so a conflict followed by a successful write still ends in a
            // refresh.
            refreshAfter = refreshAfter || written.conflict;
            continue;
        }
        // The text is not queued again here, which would retry without a pause. The stored
        // writePending mark makes a later pass queue the cached source text, and syncOne reports
        // the error kept here.
        state->writeErrors.insert(refId, *written.error);
        auto marking = merge(state, refId,
                             [](const LinkedFileRef &r) { return r.copyWith({.writePending = true}); });
        co_await marking;
    }
    // Removed with no await since the loop's last check. If the entry stayed, queueWrite would
    // leave new texts to a drain that has stopped looking, and flushWrites would find it again and
    // again.
    state->drains.remove(refId);
    done->complete(true);
    if (refreshAfter) {
        // The file's own newer content replaces the edit now kept as a copy.
        auto refreshing = runSync(state, false, refId); // runs on by itself
        Q_UNUSED(refreshing);
    }
}

// Replaces the text waiting for this file. With a drain registered that is enough, as its loop
// looks at pendingWrites again after a write.
void queueWrite(const std::shared_ptr<State> &state, const QString &refId, const QString &text)
{
    state->pendingWrites.insert(refId, text);
    if (state->drains.contains(refId))
        return;
    const auto done = InlineOneShot<bool>::make();
    state->drains.insert(refId, done);
    auto draining = drain(state, refId, done); // runs on by itself
    Q_UNUSED(draining);
}

// Settles the file's own write-back first, then fetches. The existing script was loaded when the
// pass began, so it is read again after a retried write. The result is held when a local edit or
// the holds callback forbids replacing the cached script.
QCoro::Task<LinkedFileStatus> syncOne(std::shared_ptr<State> state, LinkedFileRef ref,
                                      std::optional<Script> existing)
{
    const QString refId = ref.id;
    const QString scriptId = LinkedFileSyncRepository::idFor(refId);
    {
        auto waiting = waitForDrain(state, refId);
        co_await waiting;
    }
    // Looked up after the wait, because the drain may have changed writable or writePending; the
    // passed reference serves if the link is gone.
    LinkedFileRef current = state->refOf(refId).value_or(ref);
    if (current.writePending) {
        auto reading = cachedScript(state, scriptId);
        const std::optional<Script> cached = co_await reading;
        // Without a cached source text there is nothing to write again, so the mark is cleared and
        // the file is simply read.
        if (!cached || !cached->sourceText()) {
            auto clearing = merge(state, refId,
                                  [](const LinkedFileRef &r) { return r.copyWith({.writePending = false}); });
            co_await clearing;
        } else if (!state->drains.contains(refId)) {
            // Queued only when no drain runs, since the cached text could overwrite a newer one
            // already waiting there.
            queueWrite(state, refId, *cached->sourceText());
        }
        auto waiting = waitForDrain(state, refId);
        co_await waiting;
        const std::optional<LinkedFileRef> again = state->refOf(refId);
        if (!again)
            co_return LinkedFileStatus::unavailable;
        // The retry failed, so the pass reports its error and skips a fetch whose content could
        // not replace the pending edit anyway.
        if (again->writePending)
            co_return statusOfError(state->writeErrors.value(refId, LinkedFileError::unavailable));
        auto rereading = cachedScript(state, scriptId);
        std::optional<Script> reread = co_await rereading;
        if (reread)
            existing = std::move(reread);
        current = *again;
    }

    // A counter also notices an edit whose write-back has already ended: a save and its write take
    // it from 3 to 5, and the fetched content is dropped. A file without edits reads as 0.
    const quint64 editsBefore = state->edits.value(refId);
    auto fetching = state->in.gateway->fetch(current);
    const LinkedFileFetch fetched = co_await fetching;
    // The read may predate an edit made while it ran; the next pass reads again.
    if (state->edits.value(refId) != editsBefore)
        co_return LinkedFileStatus::held;
    {
        // Only what the fetch learnt is merged, so a writePending set meanwhile is kept. This
        // comes before the content check, so a failed fetch updates the reference too.
        const LinkedFileRef learnt = fetched.ref;
        auto merging = merge(state, refId, [learnt](const LinkedFileRef &stored) {
            LinkedFileRef next = stored.copyWith({.location = learnt.location,
                                                  .writable = learnt.writable,
                                                  .bom = learnt.bom,
                                                  .crlf = learnt.crlf,
                                                  .resolvedName = learnt.resolvedName});
            next.provider = mergeProviders(stored.provider, learnt.provider);
            return next;
        });
        co_await merging;
    }
    if (!fetched.content)
        co_return statusOfError(fetched.error);

    const LinkedFileContent &content = *fetched.content;
    const QString title = titleFor(content);
    const QString fallback = state->in.languageCode ? state->in.languageCode() : QStringLiteral("en");
    // The existing format choice goes in before the comparison, because showsContent compares
    // formats and could otherwise take a local choice for a change in the file.
    const Script candidate = scriptFor(scriptId, content, title, fallback).withFormatChoiceFrom(existing);
    if (existing && showsContent(*existing, content, title, candidate)) {
        // Recorded for unchanged content too: the map starts empty, and the next write needs a
        // hash to detect a conflict.
        if (fetched.contentHash)
            state->shownHashes.insert(refId, *fetched.contentHash);
        co_return LinkedFileStatus::unchanged;
    }
    // Checked again right before the overwrite, as a write-back may have begun during the merge.
    // The hash stays untouched here, so it still belongs to the content the cache shows. A first
    // import has nothing to protect.
    if (existing) {
        const std::optional<LinkedFileRef> now = state->refOf(refId);
        if ((state->in.holds && state->in.holds(scriptId)) || state->drains.contains(refId)
            || (now && now->writePending))
            co_return LinkedFileStatus::held;
    }
    auto saving = state->in.cache->saveScript(
        candidate.withLocalFlagsFrom(existing).withReadingSettingsFrom(existing));
    const RepositoryResult<void> stored = co_await saving;
    if (!stored)
        co_return LinkedFileStatus::unavailable;
    // Set after the save succeeded; set earlier, a failed save would pair the new hash with the
    // old cached text and hide a conflict from the next write.
    if (fetched.contentHash)
        state->shownHashes.insert(refId, *fetched.contentHash);
    // The file's content replaced the edit a copy holds: the next refusal is a new edit.
    state->copies.remove(refId);
    co_return LinkedFileStatus::updated;
}

QCoro::Task<Report> runPass(std::shared_ptr<State> state, std::optional<QString> only)
{
    // A pass for one file, as every watcher event starts, loads that one
    // script; only a full pass lists the cache, which it also sweeps.
    QList<Script> scripts;
    if (only) {
        auto loading = cachedScript(state, LinkedFileSyncRepository::idFor(*only));
        if (const std::optional<Script> one = co_await loading)
            scripts.append(*one);
    } else {
        auto listing = firstListOf(*state->in.cache);
        scripts = co_await listing;
    }
    QHash<QString, Script> indexed;
    for (const Script &script : std::as_const(scripts)) {
        // Either mark is enough to count as existing, so syncOne sees a script with a linked id
        // whatever its source. The sweep below demands both before it deletes.
        if (script.source() == ScriptSource::file
            || script.id().startsWith(LinkedFileSyncRepository::scriptIdPrefix))
            indexed.insert(script.id(), script);
    }
    Report report;
    // Named before the loop: g++ 12 frees a range's temporary too early when
    // the body awaits.
    const QList<LinkedFileRef> refs = state->in.gateway->refs();
    for (const LinkedFileRef &ref : refs) {
        // An id that matches no reference leaves the report empty.
        if (only && *only != ref.id)
            continue;
        const QString scriptId = LinkedFileSyncRepository::idFor(ref.id);
        const auto cached = indexed.constFind(scriptId);
        auto syncing = syncOne(state, ref,
                               cached == indexed.cend() ? std::nullopt : std::optional<Script>(*cached));
        const LinkedFileStatus status = co_await syncing;
        report.statuses.insert(ref.id, status);
    }
    if (!only) {
        QSet<QString> linked;
        // Read again because links may have changed during the loop; with the older list, the
        // script of a file linked again meanwhile would be deleted.
        const QList<LinkedFileRef> current = state->in.gateway->refs();
        for (const LinkedFileRef &ref : current)
            linked.insert(LinkedFileSyncRepository::idFor(ref.id));
        for (const Script &script : std::as_const(indexed)) {
            if (linked.contains(script.id()) || script.source() != ScriptSource::file
                || !script.id().startsWith(LinkedFileSyncRepository::scriptIdPrefix))
                continue;
            auto deleting = state->in.cache->deleteScript(script.id());
            co_await deleting;
            // Forgotten with the script, so a later link under the same id starts without an old
            // hash or copy.
            if (const auto refId = LinkedFileSyncRepository::refIdOf(script.id())) {
                state->shownHashes.remove(*refId);
                state->copies.remove(*refId);
            }
        }
    }
    co_return report;
}

// Passes run one at a time, since each waits for the one queued before it.
QCoro::Task<> runQueued(std::shared_ptr<State> state, std::shared_ptr<Pass> pass,
                        std::shared_ptr<Pass> previous)
{
    if (previous) {
        auto waiting = previous->completion->wait();
        co_await waiting;
    }
    pass->started = true;
    Report report;
    // The completion below must be reached after an exception too, or the callers and the passes
    // queued behind would wait for ever.
    try {
        auto running = runPass(state, pass->only);
        report = co_await running;
    } catch (...) {
        // A pass that fails ends with nothing; the next one starts afresh.
        report = Report();
    }
    pass->done = true;
    pass->completion->complete(report);
}

// Shares the last pass if it has not started and covers the request. With a full pass waiting, a
// request for file x takes that pass's report; with a pass for x waiting, a request for y or for
// all files gets its own. A request made while a pass runs queues a new one, so it sees later
// changes.
QCoro::Task<Report> runSync(std::shared_ptr<State> state, bool fresh, std::optional<QString> only)
{
    const std::shared_ptr<Pass> last = state->lastPass;
    if (last && !last->started && !last->done && (!last->only || last->only == only)
        && (last->fresh || !fresh)) {
        auto waiting = last->completion->wait();
        co_return co_await waiting;
    }
    const std::shared_ptr<Pass> pass = std::make_shared<Pass>();
    pass->fresh = fresh;
    pass->only = only;
    // Set before the pass starts, because runQueued runs up to its first suspension inside this
    // call.
    state->lastPass = pass;
    auto running = runQueued(state, pass, last); // runs on by itself
    Q_UNUSED(running);
    auto waiting = pass->completion->wait();
    co_return co_await waiting;
}

QCoro::Task<RepositoryResult<void>> saveInTurn(std::shared_ptr<State> state, Script script);

} // namespace

LinkedFileSyncRepository::LinkedFileSyncRepository(LinkedFileSyncInputs inputs, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>())
{
    // saveInTurn uses the clock without a check, so a default is filled in here.
    if (!inputs.wallClock)
        inputs.wallClock = WallClock::system();
    m_state->in = std::move(inputs);
    m_state->owner = this;
}

LinkedFileSyncRepository::~LinkedFileSyncRepository() = default;

QString LinkedFileSyncRepository::idFor(const QString &refId)
{
    return scriptIdPrefix + refId;
}

// The reverse of idFor. Empty means the id lacks the linked prefix, which saveInTurn takes as a
// plain cache save.
std::optional<QString> LinkedFileSyncRepository::refIdOf(QStringView scriptId)
{
    if (!scriptId.startsWith(scriptIdPrefix))
        return std::nullopt;
    return scriptId.sliced(scriptIdPrefix.size()).toString();
}

QCoro::Task<RepositoryResult<std::optional<Script>>> LinkedFileSyncRepository::getScript(QString id)
{
    return m_state->in.cache->getScript(std::move(id));
}

// The pass runs in the background; the stream comes straight from the cache and does not wait for
// the files.
std::unique_ptr<ScriptStream> LinkedFileSyncRepository::watchScripts()
{
    auto syncing = sync(); // runs on by itself
    Q_UNUSED(syncing);
    return m_state->in.cache->watchScripts();
}

QCoro::Task<LinkedFileSyncReport> LinkedFileSyncRepository::sync(bool fresh, std::optional<QString> only)
{
    return runSync(m_state, fresh, std::move(only));
}

// Loops because new drains can start while others are awaited. Its end means that no write is
// running, not that all succeeded: a failed one leaves writePending set.
QCoro::Task<> LinkedFileSyncRepository::flushWrites()
{
    const std::shared_ptr<State> state = m_state;
    while (!state->drains.isEmpty()) {
        // A snapshot of the completions, as drains remove their own entries while this loop
        // awaits.
        const auto running = state->drains.values();
        for (const auto &drainDone : running) {
            auto waiting = drainDone->wait();
            co_await waiting;
        }
    }
}

QCoro::Task<std::optional<QString>> LinkedFileSyncRepository::keepEditAsCopy(QString refId)
{
    return keepEdit(m_state, std::move(refId));
}

// Passes no ref id, so no earlier copy is updated, no keptAsCopy signal is sent, and each
// successful call adds another library script.
QCoro::Task<std::optional<QString>> LinkedFileSyncRepository::saveCopy(QString scriptId)
{
    const std::shared_ptr<State> state = m_state;
    auto reading = cachedScript(state, scriptId);
    const std::optional<Script> cached = co_await reading;
    if (!cached)
        co_return std::nullopt;
    auto copying = copyToLibrary(state, *cached, true, std::nullopt);
    co_return co_await copying;
}

QCoro::Task<RepositoryResult<Script>> LinkedFileSyncRepository::createScript(QString, LanguageScope)
{
    co_return RepositoryError::format(QStringLiteral("linked scripts are made by linking a file"));
}

QCoro::Task<RepositoryResult<void>> LinkedFileSyncRepository::deleteScript(QString)
{
    co_return RepositoryError::format(QStringLiteral("linked scripts go by unlinking their file"));
}

QCoro::Task<RepositoryResult<void>> LinkedFileSyncRepository::saveScript(Script script)
{
    const std::shared_ptr<State> state = m_state;
    const auto mine = InlineOneShot<bool>::make();
    // Puts this save's completion in place and waits for the one it displaced. With saves A and B
    // in a row, B starts once A has reached the cache and queued its text, so B's text is the one
    // left pending.
    if (const std::shared_ptr<InlineOneShot<bool>> previous = std::exchange(state->lastSave, mine)) {
        auto waiting = previous->wait();
        co_await waiting;
    }
    auto saving = saveInTurn(state, std::move(script));
    const RepositoryResult<void> saved = co_await saving;
    // Completed after a failed result as well, since the next save waits for this one's end and
    // not for its success.
    mine->complete(true);
    co_return saved;
}

namespace {

// Relies on the queue in saveScript: the comparison with the existing script holds because no
// other save through it comes between the read and the write. Ids without the linked prefix go
// straight to the cache; the others are guarded, written to the file, or cached and copied.
QCoro::Task<RepositoryResult<void>> saveInTurn(std::shared_ptr<State> state, Script script)
{
    ScriptRepository &cache = *state->in.cache;
    const std::optional<QString> refId = LinkedFileSyncRepository::refIdOf(script.id());
    if (!refId) {
        auto saving = cache.saveScript(script);
        co_return co_await saving;
    }
    auto reading = cachedScript(state, script.id());
    const std::optional<Script> existing = co_await reading;
    const std::optional<LinkedFileRef> ref = state->refOf(*refId);

    // An editor that lost the file's own text must not blank it; a change it
    // made to the shown text is kept as a library copy.
    if (existing && existing->sourceText() && !script.sourceText()) {
        // Text, title, source text and format return to their cached values; the remaining fields
        // come from the incoming script. An absent format is set explicitly, since leaving it out
        // would keep the incoming one.
        const Script guarded = script.withText(existing->text())
                                   .copyWith({.title = existing->title(),
                                              .hasUnsupportedContent = existing->hasUnsupportedContent(),
                                              .sourceFormat = existing->sourceFormat(),
                                              .sourceText = Replace<QString>::with(*existing->sourceText()),
                                              .format = existing->format()
                                                  ? Replace<ScriptFormat>::with(*existing->format())
                                                  : Replace<ScriptFormat>::none()});
        auto saving = cache.saveScript(guarded);
        const RepositoryResult<void> saved = co_await saving;
        if (saved && script.text() != existing->text()) {
            auto copying = copyToLibrary(state, script, false, *refId);
            co_await copying;
        }
        co_return saved;
    }

    // Empty when the link is gone or its display name yields no source format; the save then takes
    // the last branch.
    const std::optional<SourceTextFormat> format = ref ? sourceTextFormatOf(ref->displayName) : std::nullopt;
    if (script.source() == ScriptSource::file && script.sourceText() && ref && ref->writable && format) {
        // A save with the same source text keeps its updatedAt and does not count as an edit.
        const bool changed = !existing || !existing->sourceText()
            || *existing->sourceText() != *script.sourceText();
        const Script stored = script
                                  .copyWith({.source = ScriptSource::file,
                                             .updatedAt = changed
                                                 ? state->in.wallClock->currentUtc().toLocal()
                                                 : script.updatedAt(),
                                             .sourceFormat = *format})
                                  .withSourceText(*script.sourceText());
        // The cache comes before the file, because a failed write-back is later retried with the
        // source text cached here.
        auto saving = cache.saveScript(stored);
        const RepositoryResult<void> saved = co_await saving;
        if (!saved)
            co_return saved;
        if (changed)
            state->edits[*refId] += 1;
        // A mark left by an earlier failed write makes even an unchanged save try the file again.
        if (changed || ref->writePending)
            queueWrite(state, *refId, *stored.sourceText());
        co_return saved;
    }

    auto saving = cache.saveScript(script);
    const RepositoryResult<void> saved = co_await saving;
    // An edit the file cannot take (the link became read-only, or is gone)
    // would be replaced by the file's content at the next pass: it is kept.
    const bool edited = existing
        && (existing->text() != script.text() || existing->sourceText() != script.sourceText());
    // A script not cached before does not count as edited, so a first save makes no copy. Repeated
    // edits update the copy recorded for this ref id.
    if (saved && edited) {
        auto copying = copyToLibrary(state, script, false, *refId);
        co_await copying;
    }
    co_return saved;
}

} // namespace

} // namespace kestrovale
