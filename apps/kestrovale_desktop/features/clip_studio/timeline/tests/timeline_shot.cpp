// The timeline of one 12 s clip with a trim and two caption lines, the
// playhead inside the first, and the band in sequence mode over three
// clips with a trim, volume points and a cue; light and dark, over the real
// ffmpeg pipeline on clips made here. Shown for looking at by eye, or, given
// a folder, written there as timeline-{light,dark}.png and
// timeline-sequence-{light,dark}.png.
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"
#include "kestrovale/clip_studio/timeline.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/editor/testing/media_files.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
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

void pump(int ms)
{
    QElapsedTimer real;
    real.start();
    while (real.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

std::unique_ptr<DesktopEditorController> controllerOver(const QStringList &clips)
{
    DesktopEditorControllerSettings settings;
    settings.pipeline = std::shared_ptr<VideoPipeline>(createDesktopVideoPipeline());
    // A player without a picture or a length: the band takes each clip's
    // probed length.
    settings.makePlayer = []() -> std::unique_ptr<VideoPlaybackController> {
        auto player = std::make_unique<FakeVideoPlaybackController>();
        player->setState(PlaybackState::ready);
        return player;
    };
    auto controller = std::make_unique<DesktopEditorController>(EditorProject{}, std::move(settings));
    for (const QString &clip : clips) {
        const auto added = awaitTask(controller->addSource(clip));
        if (!added.ok() || !added.value()) {
            std::fprintf(stderr, "the clip %s could not be added\n", qPrintable(clip));
            return nullptr;
        }
    }
    return controller;
}

std::unique_ptr<DesktopEditorController> editorOver(const QString &clip)
{
    std::unique_ptr<DesktopEditorController> controller = controllerOver({clip});
    if (!controller)
        return nullptr;
    controller->setInPoint(2'000ms);
    controller->setOutPoint(9'500ms);
    QCoro::waitFor(controller->scrubActiveLocal(3'000ms));
    controller->addCueAtPlayhead();
    controller->updateCueText(0, u"Good evening, everyone"_s);
    QCoro::waitFor(controller->scrubActiveLocal(7'000ms));
    controller->addCueAtPlayhead();
    controller->updateCueText(1, u"Thank you for coming"_s);
    QCoro::waitFor(controller->scrubActiveLocal(3'600ms));
    return controller;
}

/// Three clips end to end, the second trimmed and selected, a dip and a
/// rise of the volume, and a cue on the selected clip.
std::unique_ptr<DesktopEditorController> sequenceOver(const QStringList &clips)
{
    std::unique_ptr<DesktopEditorController> controller = controllerOver(clips);
    if (!controller)
        return nullptr;
    QCoro::waitFor(controller->select(controller->sequenceClips().at(1).id));
    controller->setInPoint(1'000ms);
    controller->setOutPoint(5'000ms);
    controller->addVolumePoint(3'000ms, 1.0);
    controller->addVolumePoint(8'000ms, 0.4);
    controller->addVolumePoint(14'000ms, 1.6);
    QCoro::waitFor(controller->scrubActiveLocal(2'000ms));
    controller->addCueAtPlayhead();
    controller->updateCueText(0, u"Welcome back"_s);
    QCoro::waitFor(controller->scrubActiveLocal(2'500ms));
    return controller;
}

bool shoot(std::unique_ptr<DesktopEditorController> controller, bool dark, const QString &file, int height)
{
    if (!controller)
        return false;
    QWidget root;
    root.setWindowTitle(dark ? u"Timeline (dark)"_s : u"Timeline (light)"_s);
    DeskThemeScope::install(&root, DeskColors::forWindow(dark, 0xFF0A84FF));
    l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"en"));
    root.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&root);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch();
    column->addWidget(new Timeline(*controller, &root));
    root.resize(1100, height);
    root.move(0, 0);
    root.show();
    root.activateWindow();
    // The waveform's levels come back from ffmpeg.
    pump(1'500);
    const bool saved = root.screen()->grabWindow(root.winId()).save(file);
    controller->dispose();
    return saved;
}

/// Whether an ffmpeg this program started still runs: a read cut off by
/// the end of the program would leave its process and its task behind.
bool toolsRunning()
{
    for (const QString &thread : QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(u"/proc/self/task/"_s + thread + u"/children"_s);
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    QDir().mkpath(folder);
    QTemporaryDir media;
    const auto make = [&](const QString &name, const char *picture, const char *sound) {
        const QString clip = media.filePath(name);
        makeClip(QString::fromUtf8(picture), QString::fromUtf8(sound), clip);
        return QFileInfo::exists(clip) ? clip : QString();
    };
    const QString take = make(u"take.mp4"_s, "testsrc=size=320x180:rate=25:duration=12",
                              "aevalsrc=0.8*sin(2*PI*440*t)*abs(sin(PI*t/3)):d=12");
    const QString bars = make(u"bars.mp4"_s, "smptebars=size=320x180:rate=25:duration=6",
                              "aevalsrc=0.6*sin(2*PI*220*t)*abs(sin(PI*t/2)):d=6");
    const QString noise = make(u"crowd.mp4"_s, "testsrc2=size=320x180:rate=25:duration=8",
                               "anoisesrc=color=pink:amplitude=0.4:duration=8");
    if (take.isEmpty() || bars.isEmpty() || noise.isEmpty())
        return 1;
    int status = 0;
    for (const bool dark : {false, true}) {
        const QString theme = dark ? u"dark"_s : u"light"_s;
        if (!shoot(editorOver(take), dark, folder + u"/timeline-"_s + theme + u".png"_s, 320))
            status = 1;
        if (!shoot(sequenceOver({take, bars, noise}), dark,
                   folder + u"/timeline-sequence-"_s + theme + u".png"_s, 460))
            status = 1;
    }
    // Under load the filmstrips' reads may still run after the last shot.
    for (int wait = 0; wait < 600 && toolsRunning(); ++wait)
        pump(100);
    return status;
}
