#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/result.h"
#include "kestrovale/project_store/project_doc.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

struct ProjectRepositorySettings {
    std::shared_ptr<FileSystem> files;    ///< the machine's when null
    std::shared_ptr<WallClock> wallClock; ///< the computer's when null
    /// 0..65534, the last piece of a new id; a uniform draw when null.
    std::function<quint32()> random;
};

struct ProjectRepositoryState;

/// The video projects of one folder, one JSON file each, named by the
/// project's id ("<folder>/<id>.json", see `ProjectFile`). Every file
/// operation runs in a background job; the event loop only waits for it.
/// There is no lock and no queue: of two overlapping saves of one project
/// the last to finish stays. Each write replaces the file in one step (the
/// old text or the whole new one, never a truncated file), through a
/// ".tmp" file beside it that `sweep` clears after a crash.
///
///     const auto creating = projects.create();
///     const auto created = co_await creating;
///     if (!created) return created.error();
class ProjectRepository
{
public:
    static constexpr QStringView serviceKey = u"ProjectRepository";

    explicit ProjectRepository(QString folder, ProjectRepositorySettings settings = {});
    ~ProjectRepository();
    ProjectRepository(const ProjectRepository &) = delete;
    ProjectRepository &operator=(const ProjectRepository &) = delete;

    /// A new project named "Untitled" holding the empty project, created and
    /// updated now (one reading of the clock), written before it is given.
    /// Its id is "proj-", the time in microseconds since the epoch in base
    /// 36, then the random piece in base 36. The folder is made when missing.
    QCoro::Task<Result<ProjectDoc, FileError>> create();
    /// Writes `doc` updated now and gives it: the caller's new current
    /// document. Fails with the folder's or the file's error.
    QCoro::Task<Result<ProjectDoc, FileError>> save(ProjectDoc doc);
    /// None when the file is missing, cannot be read or is unreadable.
    QCoro::Task<std::optional<ProjectDoc>> load(QString id);
    /// Every readable project directly in the folder (files ending in
    /// ".json", in that case), newest `updatedAt` first; empty when the
    /// folder is missing. Unreadable files are skipped and left alone.
    QCoro::Task<QList<ProjectDoc>> list();
    /// Removes the project's file; a project that is not there is no error.
    /// ("delete" is a keyword.)
    QCoro::Task<Result<void, FileError>> remove(QString id);
    /// Deletes the temporaries that writes cut short left in the folder;
    /// called once at start, before the first write.
    QCoro::Task<void> sweep();

    const QString &folder() const;

private:
    // Shared with the background jobs, which may outlive the repository.
    std::shared_ptr<ProjectRepositoryState> m_state;
};

} // namespace kestrovale
