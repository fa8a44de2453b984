// The timeline of one 12 s clip with a trim and two caption lines, the
// playhead inside the first, light and dark, over the real ffmpeg pipeline
// on a clip made here. Shown for looking at by eye, or, given a folder,
// written there as timeline-light.png and timeline-dark.png.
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

constexpr auto clipLength = 12s;

void pump(int ms)
{
    QElapsedTimer real;
    real.start();
    while (real.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

std::unique_ptr<DesktopEditorController> editorOver(const QString &clip)
{
    DesktopEditorControllerSettings settings;
    settings.pipeline = std::shared_ptr<VideoPipeline>(createDesktopVideoPipeline());
    // A player that only reports the clip's length: the band needs no picture.
    settings.makePlayer = []() -> std::unique_ptr<VideoPlaybackController> {
        auto player = std::make_unique<FakeVideoPlaybackController>();
        player->setDuration(clipLength);
        player->setState(PlaybackState::ready);
        return player;
    };
    auto controller = std::make_unique<DesktopEditorController>(EditorProject{}, std::move(settings));
    const auto added = awaitTask(controller->addSource(clip));
    if (!added.ok() || !added.value()) {
        std::fprintf(stderr, "the clip could not be added\n");
        return nullptr;
    }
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

bool shoot(const QString &clip, bool dark, const QString &file)
{
    std::unique_ptr<DesktopEditorController> controller = editorOver(clip);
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
    root.resize(1100, 320);
    root.move(0, 0);
    root.show();
    root.activateWindow();
    // The waveform's levels come back from ffmpeg.
    pump(1'500);
    const bool saved = root.screen()->grabWindow(root.winId()).save(file);
    controller->dispose();
    return saved;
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
    const QString clip = media.filePath(u"take.mp4"_s);
    makeMedia(lavfiInput("testsrc=size=320x180:rate=25:duration=12")
                  + lavfiInput("sine=frequency=440:duration=12")
                  + QStringList{u"-c:v"_s, u"libx264"_s, u"-pix_fmt"_s, u"yuv420p"_s, u"-c:a"_s, u"aac"_s,
                                u"-shortest"_s},
              clip);
    if (!QFileInfo::exists(clip))
        return 1;
    int status = 0;
    for (const bool dark : {false, true}) {
        const QString file = folder + (dark ? u"/timeline-dark.png"_s : u"/timeline-light.png"_s);
        if (!shoot(clip, dark, file))
            status = 1;
    }
    return status;
}
