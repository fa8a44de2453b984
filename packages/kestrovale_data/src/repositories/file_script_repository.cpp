#include "kestrovale/data/file_script_repository.h"

#include "local_script_ids.h"
#include "save_backstops.h"
#include "script_folder.h"

#include "kestrovale/core/parallel.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/data/seed_scripts.h"
#include "kestrovale/domain/script_reseed.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <QRandomGenerator>
#include <QtConcurrent>

#include <algorithm>
#include <type_traits>

namespace kestrovale {
namespace {

/// One listener of the feed: the state of one listened `watchScripts` stream.
struct Watch {
    QPointer<ScriptStream> stream;
    qint64 seen = 0;        ///< the newest change counter value delivered or known
    bool delivered = false; ///< a list reached the stream
    bool cancelled = false;
};

constexpr qint64 newScriptCoverColors[] = {0xFFFF375F, 0xFF0A84FF, 0xFF30D158,
                                           0xFFFF9F0A, 0xFFBF5AF2, 0xFF64D2FF};

bool keepsRemoteTime(ScriptSource source)
{
    return source == ScriptSource::notion || source == ScriptSource::googleDocs
        || source == ScriptSource::file;
}

// One listed file's slot, filled by the parallel read.
struct ListedFile {
    QString name;
    std::optional<Script> script;
};

} // namespace

struct FileScriptRepositoryState {
    FileScriptRepositoryState(QString path, FileScriptRepositorySettings chosen)
        : folder(chosen.files ? chosen.files : FileSystem::system(), std::move(path)),
          settings(std::move(chosen)),
          wallClock(settings.wallClock ? settings.wallClock : WallClock::system())
    {
    }

    DateTime now() const { return wallClock->currentUtc().toLocal(); }
    std::optional<ScriptStamp> stamp() const { return settings.stamp ? settings.stamp() : std::nullopt; }
    qint64 takeTemporary() { return temporaryCounter++; }

    const ScriptFolder folder;
    const FileScriptRepositorySettings settings;
    const std::shared_ptr<WallClock> wallClock;
    /// Shared with the background readers of every listing.
    const std::shared_ptr<DecodedScriptCache> decoded = std::make_shared<DecodedScriptCache>();

    qint64 changeCounter = 0;
    qint64 temporaryCounter = 0;

    std::optional<QFuture<FolderPreparation>> initialization;
    bool initializationCounted = false;

    QList<std::shared_ptr<Watch>> feed;
    bool sharing = false;
    bool shareAgain = false;
};

namespace {

using State = FileScriptRepositoryState;
using StatePointer = std::shared_ptr<State>;

// Every coroutine below takes the state by value: it keeps the state alive
// across its waits even when the repository is destroyed meanwhile.

QCoro::Task<RepositoryResult<void>> ready(StatePointer state)
{
    if (!state->initialization) {
        QList<Script> seeds;
        if (state->settings.seedDemoContent) {
            const std::optional<QString> language = state->settings.seedLanguageCode
                ? state->settings.seedLanguageCode()
                : std::nullopt;
            seeds = seedScripts(state->now(), state->settings.seedForComputer,
                                language.value_or(QStringLiteral("en")));
        }
        for (Script &seed : seeds)
            seed = seed.isolatedCopy();
        state->initialization = QtConcurrent::run([folder = state->folder, seeds,
                                                   first = state->temporaryCounter] {
            return folder.prepare(seeds, first);
        });
    }
    const QFuture<FolderPreparation> initialization = *state->initialization;
    const FolderPreparation prepared = co_await initialization;
    // No write can start before the first waiter gets here, so the seeds'
    // temporary numbers are counted before anyone takes the next one.
    if (!state->initializationCounted) {
        state->initializationCounted = true;
        state->temporaryCounter += prepared.temporariesUsed;
    }
    if (!prepared.result)
        co_return RepositoryError::fromFile(prepared.result.error());
    co_return {};
}

// Scripts reach callers with their languages readied: heavy detection goes
// to a background job before the list is handed on.
QCoro::Task<QList<Script>> warmUp(QList<Script> scripts, LanguageWorkSettings settings)
{
    QCoro::Task<> warming = warmScriptLanguages(scripts, std::move(settings));
    co_await warming;
    co_return scripts;
}

QSet<QString> namesOf(const QList<ListedFile> &files)
{
    QSet<QString> names;
    names.reserve(files.size());
    for (const ListedFile &file : files)
        names.insert(file.name);
    return names;
}

QList<Script> newestFirst(const QList<ListedFile> &files)
{
    QList<Script> scripts;
    scripts.reserve(files.size());
    for (const ListedFile &file : files) {
        if (file.script)
            scripts.append(*file.script);
    }
    std::sort(scripts.begin(), scripts.end(),
              [](const Script &a, const Script &b) { return a.updatedAt().isAfter(b.updatedAt()); });
    return scripts;
}

// Listing, reading and decoding, gathering and sorting all run in the
// background (files in parallel); the event loop only hands the list on.
QCoro::Task<QList<Script>> readAll(StatePointer state)
{
    const ScriptFolder folder = state->folder;
    const QFuture<QStringList> listing = QtConcurrent::run([folder] { return folder.scriptFileNames(); });
    const QStringList names = co_await listing;

    auto files = std::make_shared<QList<ListedFile>>();
    files->reserve(names.size());
    for (const QString &name : names)
        files->append(ListedFile{name, std::nullopt});
    // The files are read by the background threads of one kind of work,
    // each taking the next file when done with one.
    ListedFile *const slots = files->data(); // each file is read by one thread
    const std::shared_ptr<DecodedScriptCache> decoded = state->decoded;
    const QFuture<void> reading = QtConcurrent::run([folder, files, slots, decoded] {
        forEachIndexInParallel(files->size(), backgroundThreadCount(), [&](qsizetype i) {
            slots[i].script = folder.readListed(slots[i].name, decoded.get());
        });
    });
    co_await reading;
    // The list comes back through a slot of its own rather than as the
    // future's result: a future and its watcher outlive this step and
    // would otherwise hold the list, so that a later, unrelated turn of
    // the event loop would pay for freeing it.
    auto sorted = std::make_shared<QList<Script>>();
    const QFuture<void> sorting = QtConcurrent::run([files, sorted, decoded] {
        decoded->keepOnly(namesOf(*files));
        *sorted = newestFirst(*files);
    });
    files.reset();
    co_await sorting;
    QList<Script> scripts = std::move(*sorted);

    QCoro::Task<QList<Script>> warming = warmUp(std::move(scripts), state->settings.languageWork);
    co_return co_await warming;
}

void publish(State &state, const QList<Script> &scripts, qint64 version)
{
    // A receiver may cancel its stream, or start another, while lists go out.
    const QList<std::shared_ptr<Watch>> listeners = state.feed;
    for (const std::shared_ptr<Watch> &watch : listeners) {
        if (watch->cancelled || version <= watch->seen)
            continue;
        watch->seen = version;
        watch->delivered = true;
        if (watch->stream)
            watch->stream->add(scripts);
    }
}

QCoro::Task<> share(StatePointer state)
{
    do {
        state->shareAgain = false;
        const qint64 version = state->changeCounter;
        QCoro::Task<QList<Script>> reading = readAll(state);
        const QList<Script> scripts = co_await reading;
        publish(*state, scripts, version);
    } while (state->shareAgain && !state->feed.isEmpty());
    state->sharing = false;
}

void changed(const StatePointer &state)
{
    ++state->changeCounter;
    if (state->feed.isEmpty())
        return;
    if (state->sharing) {
        state->shareAgain = true;
        return;
    }
    state->sharing = true;
    share(state);
}

QCoro::Task<> firstLoad(StatePointer state, std::shared_ptr<Watch> watch)
{
    QCoro::Task<RepositoryResult<void>> initializing = ready(state);
    const RepositoryResult<void> initialized = co_await initializing;
    if (!initialized) {
        if (!watch->cancelled && watch->stream)
            watch->stream->addError(initialized.error());
        co_return;
    }
    QCoro::Task<QList<Script>> reading = readAll(state);
    const QList<Script> scripts = co_await reading;
    if (watch->cancelled || watch->delivered || !watch->stream)
        co_return;
    watch->delivered = true;
    watch->stream->add(scripts);
}

Script newLocalScript(const QString &id, const DateTime &now, const std::optional<ScriptStamp> &stamp,
                      ScriptFields fields)
{
    fields.id = id;
    fields.source = ScriptSource::local;
    fields.updatedAt = now;
    fields.createdAt = now;
    fields.pinned = false;
    if (stamp) {
        fields.home = stamp->home;
        fields.createdBy = stamp->editor;
        fields.lastEditedBy = stamp->editor;
    }
    return Script(std::move(fields));
}

// What a background file job hands back: its result, a file failure as the
// repository's.
template <typename T>
RepositoryResult<T> fromFiles(Result<T, FileError> result)
{
    if (!result)
        return RepositoryError::fromFile(result.error());
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(result).value();
}

// The background job of an operation that may have nothing to do (an
// unsafe id): none then, which succeeds with an empty value.
template <typename T>
using OptionalFileJob = std::optional<QFuture<RepositoryResult<T>>>;

template <typename T>
RepositoryResult<T> nothingDone()
{
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return T();
}

template <typename R>
QFuture<R> runningOf(QFuture<R> job)
{
    return job;
}

template <typename R>
QFuture<R> runningOf(std::optional<QFuture<R>> job)
{
    return *job;
}

// Whether an operation changes the folder, so that every watcher gets a new list.
enum class Effect { reads, changes };

// The one course of every operation: wait until the folder is ready, then
// start the operation's job on the event loop (so that its temporary number
// is taken only after the seeds took theirs) and wait for it; a change that
// succeeded goes out to the watchers.
template <typename T, typename Start>
QCoro::Task<RepositoryResult<T>> inReadyFolder(StatePointer state, Effect effect, Start start)
{
    QCoro::Task<RepositoryResult<void>> initializing = ready(state);
    if (const auto initialized = co_await initializing; !initialized)
        co_return initialized.error();
    auto job = start(*state);
    if constexpr (std::is_same_v<decltype(job), OptionalFileJob<T>>) {
        if (!job)
            co_return nothingDone<T>();
    }
    const QFuture<RepositoryResult<T>> running = runningOf(std::move(job));
    RepositoryResult<T> result = co_await running;
    if (result && effect == Effect::changes)
        changed(state);
    co_return result;
}

} // namespace

ScriptStamp ScriptStamp::forDevice(const QString &deviceId, const QString &deviceName)
{
    return ScriptStamp{ScriptHome::device(deviceId, deviceName), EditorRef{deviceId, deviceName}};
}

FileScriptRepositorySettings FileScriptRepositorySettings::library(
    std::function<std::optional<ScriptStamp>()> stamp)
{
    return {.seedDemoContent = true,
            .seedForComputer = true,
            .seedLanguageCode = systemSeedLanguage,
            .stamp = std::move(stamp)};
}

FileScriptRepositorySettings FileScriptRepositorySettings::sourceCache(
    std::function<std::optional<ScriptStamp>()> stamp)
{
    return {.seedDemoContent = false, .stamp = std::move(stamp)};
}

FileScriptRepository::FileScriptRepository(QString folder, FileScriptRepositorySettings settings)
    : m_state(std::make_shared<FileScriptRepositoryState>(std::move(folder), std::move(settings)))
{
}

FileScriptRepository::~FileScriptRepository() = default;

const QString &FileScriptRepository::folder() const
{
    return m_state->folder.path();
}

QCoro::Task<RepositoryResult<std::optional<Script>>> FileScriptRepository::getScript(QString id)
{
    QCoro::Task<RepositoryResult<std::optional<Script>>> reading = inReadyFolder<std::optional<Script>>(
        m_state, Effect::reads, [id](State &state) -> OptionalFileJob<std::optional<Script>> {
            if (!isSafeFileName(id))
                return std::nullopt;
            return QtConcurrent::run([folder = state.folder, id] {
                return fromFiles(folder.readScript(id));
            });
        });
    const RepositoryResult<std::optional<Script>> read = co_await reading;
    if (!read || !read->has_value())
        co_return read;
    QList<Script> found{**read};
    QCoro::Task<QList<Script>> warming = warmUp(std::move(found), m_state->settings.languageWork);
    const QList<Script> warmed = co_await warming;
    co_return std::optional<Script>(warmed.first());
}

QCoro::Task<RepositoryResult<Script>> FileScriptRepository::createScript(QString languageCode,
                                                                         LanguageScope scope)
{
    return inReadyFolder<Script>(m_state, Effect::changes, [languageCode, scope](State &state) {
        const DateTime now = state.now();
        const qint64 coverColor = newScriptCoverColors[QRandomGenerator::global()->bounded(6)];
        const Script script = newLocalScript(
            newLocalScriptId(now.microsecondsSinceEpoch()), now, state.stamp(),
            {.languageCode = languageCode, .coverColor = coverColor, .scope = scope});
        return QtConcurrent::run([folder = state.folder, script, temporary = state.takeTemporary()] {
            return fromFiles(folder.create(script, temporary));
        });
    });
}

QCoro::Task<RepositoryResult<void>> FileScriptRepository::saveScript(Script script)
{
    return inReadyFolder<void>(m_state, Effect::changes, [script](State &state) -> OptionalFileJob<void> {
        if (!isSafeFileName(script.id()))
            return std::nullopt;
        const std::optional<ScriptStamp> stamp = state.stamp();
        const DateTime time = keepsRemoteTime(script.source()) ? script.updatedAt() : state.now();
        return QtConcurrent::run([folder = state.folder, script = script.isolatedCopy(), stamp, time,
                                  temporary = state.takeTemporary()]() -> RepositoryResult<void> {
            std::optional<Script> stored;
            if (needsStoredCopy(script, stamp)) {
                auto read = folder.readStoredCopy(script.id());
                if (!read)
                    return RepositoryError::fromFile(read.error());
                stored = *read;
            }
            const Script backed = withBlocksBackstop(withFormatBackstop(script, stored), stored);
            const auto written = folder.write(stampedForSave(backed, stored, stamp, time), temporary,
                                              RenameMode::replace);
            if (!written)
                return RepositoryError::fromFile(written.error());
            return {};
        });
    });
}

QCoro::Task<RepositoryResult<void>> FileScriptRepository::deleteScript(QString id)
{
    return inReadyFolder<void>(m_state, Effect::changes, [id](State &state) -> OptionalFileJob<void> {
        if (!isSafeFileName(id))
            return std::nullopt;
        return QtConcurrent::run([folder = state.folder, id] { return fromFiles(folder.remove(id)); });
    });
}

QCoro::Task<RepositoryResult<Script>> FileScriptRepository::importScriptJson(QString json)
{
    return inReadyFolder<Script>(m_state, Effect::changes, [json](State &state) {
        const DateTime now = state.now();
        const std::optional<ScriptStamp> stamp = state.stamp();
        const QString id = newLocalScriptId(now.microsecondsSinceEpoch());
        return QtConcurrent::run([folder = state.folder, json, now, stamp, id,
                                  temporary = state.takeTemporary()]() -> RepositoryResult<Script> {
            const std::optional<Script> decoded = ScriptJson::tryDecode(json);
            if (!decoded)
                return RepositoryError::format(QStringLiteral("unrecognised script payload"));
            const Script script = newLocalScript(
                id, now, stamp,
                {.title = decoded->title(),
                 .languageCode = decoded->languageCode(),
                 .text = decoded->text(),
                 .readers = decoded->readers(),
                 .coverColor = decoded->coverColor(),
                 .hasUnsupportedContent = decoded->hasUnsupportedContent(),
                 .format = withFormatBackstop(*decoded, std::nullopt).format(),
                 .blockIds = withBlocksBackstop(*decoded, std::nullopt).blockIds(),
                 .versions = decoded->versions()});
            return fromFiles(folder.create(script, temporary));
        });
    });
}

std::unique_ptr<ScriptStream> FileScriptRepository::watchScripts()
{
    const std::weak_ptr<FileScriptRepositoryState> weakState = m_state;
    auto watch = std::make_shared<Watch>();
    return std::make_unique<ScriptStream>(ScriptStream::Producer{
        .onListen =
            [weakState, watch](ScriptStream &stream) {
                const StatePointer state = weakState.lock();
                if (!state)
                    return;
                watch->stream = &stream;
                watch->seen = state->changeCounter;
                state->feed.append(watch);
                firstLoad(state, watch);
            },
        .onCancel =
            [weakState, watch] {
                watch->cancelled = true;
                if (const StatePointer state = weakState.lock())
                    state->feed.removeOne(watch);
            },
    });
}

} // namespace kestrovale
