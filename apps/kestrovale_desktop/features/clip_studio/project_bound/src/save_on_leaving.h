#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/result.h"
#include "kestrovale/project_store/project_doc.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

class ProjectRepository;

namespace l10n {
class AppLocalizations;
}

/// Writes of one project go one after the other: the repository keeps
/// whichever of two overlapping writes ends last, which could be an older
/// project than the newest write's. Each write waits for the one started
/// before it (`before`, none for the first) and completes its own turn.
struct WriteTurn {
    std::shared_ptr<InlineOneShot<bool>> before;
    std::shared_ptr<InlineOneShot<bool>> mine = InlineOneShot<bool>::make();
};

QCoro::Task<Result<ProjectDoc, FileError>> saveInTurn(std::shared_ptr<ProjectRepository> repository,
                                                      ProjectDoc doc, WriteTurn turn);

/// The last save of a screen that goes: nothing else will write the
/// edits again, so a failure must not lose them.
struct LeavingSave {
    std::shared_ptr<ProjectRepository> repository;
    /// The document holding the project to write.
    ProjectDoc doc;
    std::shared_ptr<FileSystem> files;
    std::shared_ptr<const l10n::AppLocalizations> texts;
    /// Where the notice of a failure shows; the newest notice host when gone.
    QPointer<QWidget> context;
    WriteTurn turn;
};

/// Saves through the repository; on failure writes the document's file text
/// to its recovery copy and posts a notice naming the copy (or only the
/// failure, when the copy cannot be written either). The stored document,
/// or none after a failure. Needs nothing of the screen that started it.
QCoro::Task<std::optional<ProjectDoc>> saveOnLeaving(LeavingSave save);

} // namespace kestrovale
