// The video editor's dialogs over a sample page, light and dark: the export
// dialog of a trimmed proxy clip with captions, the combine dialog of two
// clips with music, the progress dialog while it works and once it is done,
// and the project settings, over a controller on a scripted pipeline. Shown
// for looking at by eye, or, given a folder, written there as
// clip-dialogs-<view>-light.png and -dark.png.
#include "kestrovale/clip_studio/clip_studio_dialogs.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/desktop_activity.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// working and done go the same way through the export flow; for done, the output file is also
// written and the held write released before the picture is taken.
enum class View { exportDialog, combine, working, done, settings };

class AnsweringFileDialogs final : public ClipStudioFileDialogs
{
public:
    explicit AnsweringFileDialogs(QString answer) : m_answer(std::move(answer)) {}
    QCoro::Task<QStringList> chooseMediaFiles(QWidget *) override { co_return QStringList(); }
    QCoro::Task<std::optional<QString>> chooseExportFile(QWidget *, QString) override { co_return m_answer; }

private:
    QString m_answer;
};

// The theme and locale are installed on the root before a flow opens a dialog over it, because the
// dialogs look up their texts through their parent widget.
std::unique_ptr<QWidget> page(bool dark)
{
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(dark ? u"Video editor dialogs (dark)"_s : u"Video editor dialogs (light)"_s);
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, std::nullopt));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    root->resize(1280, 800);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(48, 40, 48, 40);
    auto *heading = new QLabel(u"Evening interview"_s, root.get());
    QFont big = heading->font();
    big.setPixelSize(28);
    big.setBold(true);
    heading->setFont(big);
    column->addWidget(heading);
    column->addWidget(new QLabel(u"Interview.take2.MOV · B-roll.mp4 · Theme.m4a"_s, root.get()));
    column->addStretch();
    return root;
}

// Runs the event loop for at least ms of real time; the VirtualClock given to the controller does
// not move here. The 10 ms limit lets the elapsed time be checked again even under a steady stream
// of events.
void pump(int ms)
{
    QElapsedTimer real;
    real.start();
    while (real.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

MediaSource source(const QString &id, const QString &name, qint64 durationMs,
                   MediaKind kind = MediaKind::video)
{
    MediaSource s;
    s.id = id;
    s.path = u"/media/"_s + name;
    s.displayName = name;
    s.kind = kind;
    VideoMetadata facts;
    facts.duration = std::chrono::milliseconds(durationMs);
    facts.hasVideo = kind == MediaKind::video;
    facts.hasAudio = true;
    facts.width = kind == MediaKind::video ? 1920 : 0;
    facts.height = kind == MediaKind::video ? 1080 : 0;
    facts.fps = 30;
    s.metadata = facts;
    return s;
}

bool shoot(View view, bool dark, const QString &folder, const QString &file)
{
    std::unique_ptr<QWidget> over = page(dark);
    over->move(0, 0);
    over->show();
    over->activateWindow();

    const auto clock = std::make_shared<VirtualClock>();
    const auto pipeline = std::make_shared<FakeVideoPipeline>();
    // Declared before the controller, which is given its address: locals are destroyed in reverse
    // order, so the controller goes first.
    DesktopActivity activity;
    MediaSource clip = source(u"a"_s, u"Interview.take2.MOV"_s, 75000);
    clip.deviceOrigin = MediaSourceOrigin{u"phone"_s, u"m1"_s, MediaQuality::proxy};
    EditorProject project;
    project.sources = {clip, source(u"b"_s, u"B-roll.mp4"_s, 30000),
                       source(u"m"_s, u"Theme.m4a"_s, 120000, MediaKind::audio)};
    project.format = ProjectFormat{1080, 1920, 60};
    DesktopEditorControllerSettings settings;
    settings.pipeline = pipeline;
    settings.makePlayer = [] {
        auto player = std::make_unique<FakeVideoPlaybackController>();
        player->setDuration(75s);
        return std::unique_ptr<VideoPlaybackController>(std::move(player));
    };
    settings.wallClock = clock;
    settings.timers = clock;
    settings.activity = &activity;
    DesktopEditorController controller(project, settings);
    // Has to finish first, since runClipExport returns without a dialog when no source is
    // selected. The in point at 4 s then leaves 71 s of the 75 s clip, and the cue adds a caption,
    // for the trim and caption facts the export dialog is built from.
    QCoro::waitFor(controller.select(u"a"_s));
    controller.setInPoint(4s);
    controller.addCueAtPlayhead();
    controller.updateCueText(0, u"Welcome back"_s);

    const QString output = folder + u"/Interview.take2-edit.mov"_s;
    ClipStudioDialogServices services{std::make_shared<AnsweringFileDialogs>(output), [](QString) {}};
    // Must come before the flow starts: the export begins as soon as the progress dialog is shown,
    // and a held write keeps that dialog in its working state for the picture.
    pipeline->holdWrites();
    std::optional<QCoro::Task<void>> flow;
    switch (view) {
    case View::exportDialog:
        flow.emplace(runClipExport(over.get(), controller, services));
        break;
    case View::combine:
        flow.emplace(runClipCombine(over.get(), controller, services));
        break;
    case View::working:
    case View::done:
        flow.emplace(runClipExport(over.get(), controller, services));
        pump(400);
        // Straight on to the progress dialog with the dialog's own choice.
        if (auto *choose = over->findChild<QWidget *>(u"clip-export-choose"_s)) {
            // sendEvent delivers directly, without the queue, so the press is handled before the
            // release. The release names NoButton as still held, which is the state once the left
            // button is up.
            const QPoint centre = choose->rect().center();
            QMouseEvent press(QEvent::MouseButtonPress, centre, choose->mapToGlobal(centre), Qt::LeftButton,
                              Qt::LeftButton, {});
            QMouseEvent release(QEvent::MouseButtonRelease, centre, choose->mapToGlobal(centre),
                                Qt::LeftButton, Qt::NoButton, {});
            QCoreApplication::sendEvent(choose, &press);
            QCoreApplication::sendEvent(choose, &release);
        }
        break;
    case View::settings:
        flow.emplace(showClipProjectSettings(over.get(), controller));
        break;
    }
    pump(500);
    if (view == View::done) {
        // The file has to exist before the write is released, because runInto reports a failure
        // when the path leads to no file. Its size, 50331648 + 314572 = 50646220 bytes or about
        // 48.3 MiB, is what runInto hands to the card.
        QFile written(output);
        if (written.open(QIODevice::WriteOnly))
            written.write(QByteArray(48 * 1048576 + 314572, 'v'));
        written.close();
        pipeline->releaseWrites();
        pump(400);
    }
    const bool saved = over->screen()->grabWindow(over->winId()).save(file);
    // The window goes first, so a flow that is still waiting finds its screen gone and stops. Held
    // writes are then released and the loop pumped, which lets suspended coroutines finish while
    // the controller still exists; only after that is it disposed.
    over.reset();
    pipeline->releaseWrites();
    pump(300);
    controller.dispose();
    // Later calls use the same path, so the file must not stay behind. Where none was written, the
    // failed removal is ignored.
    QFile::remove(output);
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without an argument the pictures are written to the current directory.
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    QDir().mkpath(folder);
    QTemporaryDir outputs;
    const std::pair<View, QString> views[] = {
        {View::exportDialog, u"export"_s}, {View::combine, u"combine"_s},   {View::working, u"working"_s},
        {View::done, u"done"_s},           {View::settings, u"settings"_s},
    };
    int status = 0;
    // A picture that cannot be saved sets the exit status to 1 but does not stop the rest. Five
    // views, light then dark, give ten files such as clip-dialogs-export-light.png.
    for (const auto &[view, name] : views) {
        for (const bool dark : {false, true}) {
            const QString file = folder + u"/clip-dialogs-"_s + name
                + (dark ? u"-dark.png"_s : u"-light.png"_s);
            if (!shoot(view, dark, outputs.path(), file))
                status = 1;
        }
    }
    return status;
}
