/*
 * Runs three dialog flows as coroutines: exporting the selected clip, exporting the combined
 * sequence, and editing the project settings. Each reads what its dialog needs from the
 * controller, awaits the user's choice, and ends quietly if there is none or the starting screen
 * has gone. The two exports then ask for a path and share showExportProgress, which shows the
 * progress card and starts runInto beside it. A shared ToolRunCancel links that dialog to the
 * write, so that closing the dialog also cancels the export.
 */
#include "ask_desk_modal.h"
#include "clip_dialog_cards.h"
#include "clip_dialog_keys.h"

#include "kestrovale/clip_studio/clip_export_choices.h"
#include "kestrovale/clip_studio/clip_studio_dialogs.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"

#include <QFileInfo>
#include <QPointer>

#include <memory>

namespace kestrovale {

namespace {

constexpr double progressWidth = 380;

// What one write needs. A sequence run ignores range, because exportSequence takes none;
// runClipCombine fills it with whole.
struct ExportRun {
    QString path;
    ExportRange range = ExportRange::whole;
    bool burn = false;
    bool sequence = false;
};

// std::get throws std::bad_variant_access for anything but a PassThroughFault, so a further
// alternative in VideoPipelineFailure would need its own branch here.
QString messageOf(const VideoPipelineFailure &failure)
{
    if (const auto *exception = std::get_if<VideoPipelineException>(&failure))
        return exception->message;
    return std::get<PassThroughFault>(failure).message;
}

/// Runs the export and shows its end on the card, while the card is there
/// and the export was not cancelled from it.
QCoro::Task<void> runInto(QPointer<ClipExportProgressCard> card, DesktopEditorController &controller,
                          ExportRun run, std::shared_ptr<ToolRunCancel> cancel)
{
    // The controller is used only here, before the wait. Afterwards the coroutine touches just its
    // own copies of card, run and cancel, so it can outlast the dialog.
    auto writing = run.sequence ? controller.exportSequence(run.burn, run.path, cancel)
                                : controller.exportClip(run.burn, run.path, run.range, cancel);
    const auto written = co_await writing;
    if (!card || cancel->isCancelled())
        co_return;
    if (!written) {
        card->fail(messageOf(written.error()));
        co_return;
    }
    // Built only after the write has ended, so isFile and size describe the finished file. The
    // size handed to the card is in bytes.
    const QFileInfo file(*written);
    // A write that reports success without a file to show is still no export.
    if (!file.isFile()) {
        card->fail(*written);
        co_return;
    }
    card->finish(*written, file.size());
}

/// The progress dialog: runs the export as soon as it is shown and returns
/// once it is closed. A click beside it does not close it.
QCoro::Task<void> showExportProgress(QWidget *context, DesktopEditorController &controller, ExportRun run,
                                     std::function<void(QString)> reveal)
{
    auto cancel = std::make_shared<ToolRunCancel>();
    QPointer<ClipExportProgressCard> card;
    // The factory fills in card, a local of this coroutine, and has to do so before askDeskModal
    // returns, since runInto below copies the pointer. Filled in later, it would leave runInto
    // with a null card and the result would not be shown.
    auto closing = askDeskModal<bool>(
        context,
        [&card, cancel, reveal](const DeskModalRoute<bool> &route) -> QWidget * {
            QWidget *host = route.overlay();
            ClipExportProgressActions actions{
                .cancel =
                    [cancel, route] {
                        cancel->cancel();
                        route.dismiss();
                    },
                .close = [route] { route.close(true); },
                .reveal = {},
            };
            // Calling an empty std::function throws, so without a reveal the action stays empty
            // too. Otherwise the file is revealed first and the dialog closed after.
            if (reveal)
                actions.reveal = [reveal, route](QString path) {
                    reveal(path);
                    route.close(true);
                };
            card = new ClipExportProgressCard(std::move(actions), host);
            auto *frame = new DeskModalCard(card, progressWidth, std::nullopt, host);
            frame->setObjectName(clip_dialog_keys::progressCard);
            return frame;
        },
        {.barrierDismissible = false});
    auto running = runInto(card, controller, std::move(run), cancel); // runs on by itself
    // Only the dialog is awaited, not running. The write may have ended long before, with its
    // result still on the card, or may still be going when the dialog closes.
    co_await closing;
    // However the dialog went (its screen left with it), nothing keeps writing for it.
    cancel->cancel();
}

bool isProxy(const MediaSource &source)
{
    return source.originState() == ClipOriginState::proxy;
}

} // namespace

// The screen may be deleted during any of the waits, so it is held in a QPointer and tested after
// each one. The controller is a plain reference and must live at least as long as the screen.
// services is taken by value and so stays in the coroutine's frame throughout.
QCoro::Task<void> runClipExport(QWidget *context, DesktopEditorController &controller,
                                ClipStudioDialogServices services)
{
    const QPointer<QWidget> screen(context);
    const std::optional<MediaSource> source = controller.selectedSource();
    if (!source || !screen)
        co_return;
    const ClipExportOptions options(controller.hasTrim(), controller.hasCaptions(), isProxy(*source));
    auto asking = askDeskModal<ClipExportChoice>(
        context, [options](const DeskModalRoute<ClipExportChoice> &route) {
            return makeClipExportCard(route.overlay(), options, route);
        });
    const std::optional<ClipExportChoice> choice = co_await asking;
    if (!choice || !screen)
        co_return;
    const QString suggested = suggestedClipExportName(*source);
    auto choosing = services.files->chooseExportFile(screen, suggested);
    const std::optional<QString> path = co_await choosing;
    if (!path || path->isEmpty() || !screen)
        co_return;
    auto showing = showExportProgress(screen, controller,
                                      ExportRun{withClipExportExtension(*path, suggested), choice->range,
                                                choice->burn, false},
                                      services.reveal);
    co_await showing;
}

QCoro::Task<void> runClipCombine(QWidget *context, DesktopEditorController &controller,
                                 ClipStudioDialogServices services)
{
    const QPointer<QWidget> screen(context);
    if (!controller.inSequenceMode() || !screen)
        co_return;
    // The figures are read once, before the dialog opens, and stay fixed while it is shown. The
    // cast is explicit because a narrowing conversion inside braces does not compile.
    const ClipCombineFacts facts{static_cast<int>(controller.sequenceClips().size()),
                                 controller.sequenceDuration(), controller.musicSource().has_value()};
    const ClipCombineOptions options(controller.hasCaptions());
    auto asking = askDeskModal<ClipCombineChoice>(
        context, [facts, options](const DeskModalRoute<ClipCombineChoice> &route) {
            return makeClipCombineCard(route.overlay(), facts, options, route);
        });
    const std::optional<ClipCombineChoice> choice = co_await asking;
    if (!choice || !screen)
        co_return;
    const QString suggested = suggestedCombineExportName();
    auto choosing = services.files->chooseExportFile(screen, suggested);
    const std::optional<QString> path = co_await choosing;
    if (!path || path->isEmpty() || !screen)
        co_return;
    auto showing = showExportProgress(screen, controller,
                                      ExportRun{withClipExportExtension(*path, suggested), ExportRange::whole,
                                                choice->burn, true},
                                      services.reveal);
    co_await showing;
}

QCoro::Task<void> showClipProjectSettings(QWidget *context, DesktopEditorController &controller)
{
    const QPointer<QWidget> screen(context);
    if (!screen)
        co_return;
    // The card gets a copy of the current values, so cancelling leaves the controller as it was.
    const ClipProjectSettings settings(controller.project().format, controller.project().snapToClips);
    auto asking = askDeskModal<ClipProjectSettingsChoice>(
        context, [settings](const DeskModalRoute<ClipProjectSettingsChoice> &route) {
            return makeClipProjectSettingsCard(route.overlay(), settings, route);
        });
    const std::optional<ClipProjectSettingsChoice> choice = co_await asking;
    if (!choice || !screen)
        co_return;
    // Both are set even when nothing changed.
    controller.setFormat(choice->format);
    controller.setSnap(choice->snap);
}

} // namespace kestrovale
