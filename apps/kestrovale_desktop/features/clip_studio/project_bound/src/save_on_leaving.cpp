/*
 * Writes a project in its turn and, for a screen that is going, catches a failed write with a
 * recovery copy and a notice. saveOnLeaving() builds on saveInTurn() and works only from the
 * values it was handed, so it can finish after the screen is deleted.
 */
#include "save_on_leaving.h"

#include "kestrovale/clip_studio/project_bound_clip_studio.h"
#include "kestrovale/core/atomic_file.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/project_store/project_file.h"
#include "kestrovale/project_store/project_repository.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kestrovale {

QCoro::Task<Result<ProjectDoc, FileError>> saveInTurn(std::shared_ptr<ProjectRepository> repository,
                                                      ProjectDoc doc, WriteTurn turn)
{
    if (turn.before) {
        auto waiting = turn.before->wait();
        co_await waiting;
    }
    const auto saving = repository->save(std::move(doc));
    Result<ProjectDoc, FileError> saved = co_await saving;
    // Completed after a failed write as well, since the next write waits for this signal whatever
    // the outcome was.
    turn.mine->complete(true);
    co_return saved;
}

QCoro::Task<std::optional<ProjectDoc>> saveOnLeaving(LeavingSave save)
{
    // The document is passed as a copy because a failure still needs it for the recovery text and
    // the notice.
    const auto saving = saveInTurn(save.repository, save.doc, save.turn);
    const Result<ProjectDoc, FileError> saved = co_await saving;
    if (saved)
        co_return *saved;

    const QString recovery = ProjectBoundClipStudio::recoveryPathOf(save.repository->folder(), save.doc.id);
    // Written to a temporary beside the target first, so a write that breaks off does not leave
    // half a recovery file under the final name.
    const AtomicWrite write{.target = recovery,
                            .temporary = recovery + u".tmp"_s,
                            .bytes = ProjectFile::encode(save.doc)};
    const Result<void, FileError> kept = writeFileAtomically(*save.files, write);

    const QString reason = saved.error().message();
    const QString text = kept
        ? save.texts->projectSaveFailedKeptCopy(save.doc.name, reason, QDir::toNativeSeparators(recovery))
        : save.texts->projectSaveFailed(save.doc.name, reason);
    QWidget *context = save.context ? save.context.data() : KestrovaleNoticeHost::lastRegistered();
    if (context)
        KestrovaleNotices::of(context).show(text, NoticeTone::error);
    co_return std::nullopt;
}

} // namespace kestrovale
