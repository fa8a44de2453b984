/*
 * Lets the user choose files with QFileDialog, either several media files to open or one name to
 * export to. Both methods set up a dialog and leave the rest to filesOf, which turns Qt's signals
 * into one awaited list. An empty list stands for a cancelled dialog, and chooseExportFile turns
 * it into nullopt for its caller.
 */
#include "kestrovale/clip_studio/clip_studio_dialogs.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// What the media picker offers, in both cases: phones name their files in capitals.
QString videoPatterns()
{
    QStringList patterns;
    for (const QString &extension :
         {u"mp4"_s, u"mov"_s, u"m4v"_s, u"avi"_s, u"mkv"_s, u"webm"_s, u"m4a"_s, u"wav"_s})
        patterns << u"*."_s + extension << u"*."_s + extension.toUpper();
    return patterns.join(u' ');
}

/// Opens the dialog window-modally and completes with its files, empty when
/// it was cancelled or went.
QCoro::Task<QStringList> filesOf(QFileDialog *dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const auto answer = QueuedOneShot<QStringList>::make(QCoreApplication::instance());
    // With WA_DeleteOnClose an ordinary close emits finished and later destroyed, so complete is
    // called twice and the first answer has to stand. destroyed alone answers when the parent
    // deletes the dialog, which would otherwise leave the caller waiting. Both are connected
    // before open so that no ending is missed.
    QObject::connect(dialog, &QFileDialog::finished, [dialog, answer](int result) {
        answer->complete(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer->complete({}); });
    dialog->open();
    auto waiting = answer->wait();
    co_return co_await waiting;
}

class QtClipStudioFileDialogs final : public ClipStudioFileDialogs
{
public:
    QCoro::Task<QStringList> chooseMediaFiles(QWidget *parent) override
    {
        const QString group = parent ? l10n::l10n(parent).editorTrackVideo() : u"Video"_s;
        auto *dialog = new QFileDialog(parent);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        // Qt reads the patterns from the brackets, as in "Video (*.mp4 *.MP4 *.mov *.MOV ...)".
        dialog->setNameFilter(group + u" ("_s + videoPatterns() + u')');
        co_return co_await filesOf(dialog);
    }

    QCoro::Task<std::optional<QString>> chooseExportFile(QWidget *parent, QString suggestedName) override
    {
        // The encoder writes H.264, which only mp4 and mov carry here.
        const bool mov = suggestedName.endsWith(u".mov"_s, Qt::CaseInsensitive);
        const QString mp4Filter = u"MP4 (*.mp4)"_s;
        const QString movFilter = u"QuickTime (*.mov)"_s;
        auto *dialog = new QFileDialog(parent);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilters({mp4Filter, movFilter});
        dialog->selectNameFilter(mov ? movFilter : mp4Filter);
        // Qt appends this suffix to a typed name that has none: with "a.MOV" suggested, "take"
        // becomes "take.mov".
        dialog->setDefaultSuffix(mov ? u"mov"_s : u"mp4"_s);
        dialog->selectFile(suggestedName);
        const QStringList chosen = co_await filesOf(dialog);
        if (chosen.isEmpty())
            co_return std::nullopt;
        co_return chosen.first();
    }
};

} // namespace

std::shared_ptr<ClipStudioFileDialogs> qtClipStudioFileDialogs()
{
    return std::make_shared<QtClipStudioFileDialogs>();
}

} // namespace kestrovale
