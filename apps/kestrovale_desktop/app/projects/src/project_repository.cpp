/*
 * Stores each project as one JSON file, named by its id, in a single folder, and does the file
 * work in QtConcurrent jobs that the coroutines await. Creating and saving share one write path,
 * which checks the id, picks a temporary name and replaces the file atomically. Loading and
 * listing share one reader, which yields nothing for a file it cannot read or decode. Each
 * operation takes its own reference to the shared state before it suspends, so a job still running
 * when the repository goes keeps the folder path, file system and counter alive.
 */
#include "kestrovale/project_store/project_repository.h"

#include "project_ids.h"

#include "kestrovale/core/atomic_file.h"
#include "kestrovale/project_store/project_file.h"

#include <QCoroFuture>
#include <QFuture>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <system_error>

namespace kestrovale {

struct ProjectRepositoryState {
    ProjectRepositoryState(QString path, ProjectRepositorySettings settings)
        : folder(std::move(path)), files(settings.files ? std::move(settings.files) : FileSystem::system()),
          wallClock(settings.wallClock ? std::move(settings.wallClock) : WallClock::system()),
          random(settings.random ? std::move(settings.random) : randomProjectIdPiece)
    {
    }

    DateTime now() const { return wallClock->currentUtc().toLocal(); }
    QString pathOf(const QString &id) const { return folder + u'/' + id + u".json"; }
    /// Overlapping writes of one project each need a temporary of their own.
    QString temporaryFor(const QString &target)
    {
        // The counter covers all projects of this state: the first write to a.json uses
        // a.json.0.tmp, and the next write of any project gets number 1. The .tmp ending also
        // keeps these files out of the listing.
        return target + u'.' + QString::number(temporaries++) + u".tmp";
    }

    const QString folder;
    const std::shared_ptr<FileSystem> files;
    const std::shared_ptr<WallClock> wallClock;
    const std::function<quint32()> random;
    std::atomic<qint64> temporaries = 0;
};

namespace {

using StatePointer = std::shared_ptr<ProjectRepositoryState>;

// An id read from a file or handed in by a caller names a file inside the
// folder, never a path out of it.
FileError unsafeId(const QString &folder, const QString &id)
{
    return FileError{std::make_error_code(std::errc::invalid_argument), QStringLiteral("write"),
                     folder + u'/' + id};
}

// A file that cannot be read and one that cannot be decoded give the same empty answer, so callers
// cannot tell them apart.
std::optional<ProjectDoc> readProject(FileSystem &files, const QString &path)
{
    const Result<QString, FileError> text = readUtf8(files, path);
    if (!text)
        return std::nullopt;
    return ProjectFile::decode(*text);
}

// Background job: the folder (with its parents), then the file replaced in
// one step.
Result<ProjectDoc, FileError> writeProject(StatePointer state, ProjectDoc doc, QString temporary)
{
    if (const auto made = state->files->createFolders(state->folder); !made)
        return made.error();
    const AtomicWrite write{.target = state->pathOf(doc.id),
                            .temporary = std::move(temporary),
                            .bytes = ProjectFile::encode(doc)};
    if (const auto written = writeFileAtomically(*state->files, write); !written)
        return written.error();
    // Hands back the document as written, with its new update time, so the caller can base the
    // next save on it.
    return doc;
}

QCoro::Task<Result<ProjectDoc, FileError>> written(StatePointer state, ProjectDoc doc)
{
    // Must come before pathOf, which joins the id into a path without looking at it.
    if (!isSafeFileName(doc.id))
        co_return unsafeId(state->folder, doc.id);
    // Worked out before doc is moved into the job, since its id can no longer be relied on after
    // that.
    const QString temporary = state->temporaryFor(state->pathOf(doc.id));
    const QFuture<Result<ProjectDoc, FileError>> writing = QtConcurrent::run(
        [state, doc = std::move(doc), temporary] { return writeProject(state, doc, temporary); });
    co_return co_await writing;
}

QList<ProjectDoc> listProjects(const ProjectRepositoryState &state)
{
    const Result<QList<FolderEntry>, FileError> entries = state.files->list(state.folder);
    // A missing folder holds no projects; neither, as far as anyone can
    // tell, does one that cannot be listed.
    if (!entries)
        return {};
    QList<ProjectDoc> projects;
    for (const FolderEntry &entry : *entries) {
        if (entry.kind != EntryKind::file || !entry.name.endsWith(u".json", Qt::CaseSensitive))
            continue;
        // One unreadable file is skipped without hiding the others. The id comes from the content,
        // so it may differ from the file's name.
        if (std::optional<ProjectDoc> project = readProject(*state.files, state.folder + u'/' + entry.name))
            projects.append(std::move(*project));
    }
    // Newest update first; the stable sort leaves projects with equal times in the order the
    // folder listing gave them.
    std::stable_sort(projects.begin(), projects.end(), [](const ProjectDoc &a, const ProjectDoc &b) {
        return a.updatedAt.isAfter(b.updatedAt);
    });
    return projects;
}

Result<void, FileError> removeProject(const ProjectRepositoryState &state, const QString &id)
{
    const QString path = state.pathOf(id);
    Result<void, FileError> removed = whileShared(*state.files, [&] { return state.files->remove(path); });
    // A file that is already gone counts as removed, so removing twice succeeds; other errors
    // reach the caller.
    if (!removed && removed.error().isMissing())
        return {};
    return removed;
}

} // namespace

ProjectRepository::ProjectRepository(QString folder, ProjectRepositorySettings settings)
    : m_state(std::make_shared<ProjectRepositoryState>(std::move(folder), std::move(settings)))
{
}

ProjectRepository::~ProjectRepository() = default;

const QString &ProjectRepository::folder() const
{
    return m_state->folder;
}

QCoro::Task<Result<ProjectDoc, FileError>> ProjectRepository::create()
{
    const StatePointer state = m_state;
    // Read once, so that the id, the creation time and the update time all name the same
    // microsecond.
    const DateTime now = state->now();
    ProjectDoc doc{.id = newProjectId(now.microsecondsSinceEpoch(), state->random()),
                   .name = EditorProject().name,
                   .createdAt = now,
                   .updatedAt = now,
                   .project = EditorProject()};
    QCoro::Task<Result<ProjectDoc, FileError>> writing = written(state, std::move(doc));
    co_return co_await writing;
}

QCoro::Task<Result<ProjectDoc, FileError>> ProjectRepository::save(ProjectDoc doc)
{
    const StatePointer state = m_state;
    // The empty first argument keeps the project as it is; only the update time is replaced,
    // whatever the caller's document carried.
    QCoro::Task<Result<ProjectDoc, FileError>> writing = written(state, doc.copyWith({}, state->now()));
    co_return co_await writing;
}

QCoro::Task<std::optional<ProjectDoc>> ProjectRepository::load(QString id)
{
    const StatePointer state = m_state;
    // An unsafe id gets the same answer as a project that does not exist, and no job is started.
    if (!isSafeFileName(id))
        co_return std::nullopt;
    const QFuture<std::optional<ProjectDoc>> reading = QtConcurrent::run([state, path = state->pathOf(id)] {
        return readProject(*state->files, path);
    });
    co_return co_await reading;
}

QCoro::Task<QList<ProjectDoc>> ProjectRepository::list()
{
    const StatePointer state = m_state;
    const QFuture<QList<ProjectDoc>> listing = QtConcurrent::run([state] { return listProjects(*state); });
    co_return co_await listing;
}

QCoro::Task<Result<void, FileError>> ProjectRepository::remove(QString id)
{
    const StatePointer state = m_state;
    // No file can carry such an id, so there is nothing to remove.
    if (!isSafeFileName(id))
        co_return Result<void, FileError>{};
    const QFuture<Result<void, FileError>> removing = QtConcurrent::run([state, id] {
        return removeProject(*state, id);
    });
    co_return co_await removing;
}

QCoro::Task<void> ProjectRepository::sweep()
{
    const StatePointer state = m_state;
    // Start-up awaits this before it registers the repository, so no write begun through that
    // service is under way yet.
    const QFuture<void> sweeping = QtConcurrent::run([state] {
        sweepTemporaries(*state->files, state->folder);
    });
    co_await sweeping;
}

} // namespace kestrovale
