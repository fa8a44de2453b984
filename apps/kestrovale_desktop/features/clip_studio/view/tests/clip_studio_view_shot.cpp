// The video editor screen: its empty state, and the editor over two clips
// (the combine button, the sequence strip in the 348 px band) with a
// caption line; light and dark, over the real ffmpeg pipeline on clips
// made here. Shown for looking at by eye, or, given a folder, written
// there as clip-studio-empty-{light,dark}.png and clip-studio-{light,dark}.png.
#include "kestrovale/clip_studio/clip_studio_view.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/editor/testing/media_files.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// Keeps the event loop turning for a stretch of real time, so that work finishing in the
// background can reach the widgets. Each turn handles events for about 10 ms at most, so the wait
// may run slightly over.
void pump(int ms)
{
    QElapsedTimer real;
    real.start();
    while (real.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Gives null when a clip cannot be added, which shoot() takes as a failed picture. An empty list
// yields the untouched project for the empty state.
std::unique_ptr<DesktopEditorController> controllerOver(const QStringList &clips)
{
    DesktopEditorControllerSettings settings;
    settings.pipeline = std::shared_ptr<VideoPipeline>(createDesktopVideoPipeline());
    // A paused player without a picture: the stage shows its ground and glyph.
    settings.makePlayer = []() -> std::unique_ptr<VideoPlaybackController> {
        auto player = std::make_unique<FakeVideoPlaybackController>();
        player->setAspectRatio(16.0 / 9.0);
        player->setState(PlaybackState::ready);
        return player;
    };
    auto controller = std::make_unique<DesktopEditorController>(EditorProject{}, std::move(settings));
    for (const QString &clip : clips) {
        const auto added = awaitTask(controller->addSource(clip));
        // Both are checked because a call may succeed and still bring back no added source.
        if (!added.ok() || !added.value()) {
            std::fprintf(stderr, "the clip %s could not be added\n", qPrintable(clip));
            return nullptr;
        }
    }
    if (!clips.isEmpty()) {
        controller->setFormat(ProjectFormat::preset(u"16:9"_s));
        QCoro::waitFor(controller->scrubActiveLocal(1'000ms));
        controller->addCueAtPlayhead();
        controller->updateCueText(0, u"Welcome to the show"_s);
    }
    return controller;
}

// Takes over the controller. The window is a local and so is destroyed before the controller its
// view refers to.
bool shoot(std::unique_ptr<DesktopEditorController> controller, bool dark, const QString &file)
{
    if (!controller)
        return false;
    QWidget root;
    root.setWindowTitle(dark ? u"Video editor (dark)"_s : u"Video editor (light)"_s);
    DeskThemeScope::install(&root, DeskColors::forWindow(dark, 0xFF0A84FF));
    l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"en"));
    root.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&root);
    column->setContentsMargins(0, 0, 0, 0);
    ClipStudioViewSettings settings;
    settings.onPullFromPhone = [] {};
    column->addWidget(new ClipStudioView(*controller, std::move(settings), &root));
    root.resize(1360, 860);
    root.move(0, 0);
    root.show();
    root.activateWindow();
    // The posters and the waveform come back from ffmpeg.
    pump(2'500);
    // The grab reads the screen itself, so the window has to be shown and in front. The .png
    // ending of the name picks the file format.
    const bool saved = root.screen()->grabWindow(root.winId()).save(file);
    controller->dispose();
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
    // The clips are deleted with this object, so it has to outlive each controller that reads
    // them.
    QTemporaryDir media;
    // Gives an empty path when no file came out, which ends the program before any window opens.
    const auto make = [&](const QString &name, const char *picture, const char *sound) {
        const QString clip = media.filePath(name);
        makeClip(QString::fromUtf8(picture), QString::fromUtf8(sound), clip);
        return QFileInfo::exists(clip) ? clip : QString();
    };
    // The loudness falls to zero every 3 s, so the 12 s waveform shows four humps; the 6 s clip
    // below, silent every 2 s, shows three.
    const QString take = make(u"Opening take.mp4"_s, "testsrc=size=320x180:rate=25:duration=12",
                              "aevalsrc=0.8*sin(2*PI*440*t)*abs(sin(PI*t/3)):d=12");
    const QString bars = make(u"Bars.mp4"_s, "smptebars=size=320x180:rate=25:duration=6",
                              "aevalsrc=0.6*sin(2*PI*220*t)*abs(sin(PI*t/2)):d=6");
    if (take.isEmpty() || bars.isEmpty())
        return 1;
    // One failed picture turns the exit code to 1, but the remaining ones are still tried.
    int status = 0;
    for (const bool dark : {false, true}) {
        const QString theme = dark ? u"dark"_s : u"light"_s;
        // Each picture gets a controller of its own, since shoot() consumes and disposes the one
        // it is given.
        if (!shoot(controllerOver({}), dark, folder + u"/clip-studio-empty-"_s + theme + u".png"_s))
            status = 1;
        if (!shoot(controllerOver({take, bars}), dark, folder + u"/clip-studio-"_s + theme + u".png"_s))
            status = 1;
    }
    return status;
}
