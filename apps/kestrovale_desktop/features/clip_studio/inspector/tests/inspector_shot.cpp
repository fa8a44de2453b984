// The inspector over a trimmed 1080p clip with three caption lines, the
// playhead inside the second: the subtitles tab and the clip tab, light and
// dark. Shown for looking at by eye, or, given a folder, written there as
// inspector-{subtitles,clip}-{light,dark}.png.
#include "kestrovale/clip_studio/clip_inspector.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/editor/testing/probed_video.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QScreen>
#include <QTest>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// Spins the event loop for at least `ms` of real time, not just until it is idle, so that timers
// and animations running over that time get their turns before a picture is taken.
void pump(int ms)
{
    QElapsedTimer real;
    real.start();
    while (real.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Builds a loaded editor on a fake pipeline and a fake player, so no tool, codec or media file is
// needed.
std::unique_ptr<DesktopEditorController> editor()
{
    // The name "take" is what `select` asks for below, and 83'000 agrees with the 83 s the fake
    // player reports.
    MediaSource clip = probedVideo(u"take"_s, 83'000);
    clip.displayName = u"Interview take 3.mp4"_s;
    clip.metadata->width = 1920;
    clip.metadata->height = 1080;
    clip.metadata->fps = 29.97;
    EditorProject project;
    project.sources = {clip};
    // The cues leave gaps between them, and the last has no text, so the list also shows an empty
    // line.
    project.captions.cues = {CaptionCue({2s, 4s}, u"Good evening, everyone"_s),
                             CaptionCue({5s, 7s}, u"Thank you for coming out tonight, in this weather"_s),
                             CaptionCue({9s, 11s}, QString())};
    project.captions.style.kind = CaptionStyleKind::word;
    DesktopEditorControllerSettings settings;
    settings.pipeline = std::make_shared<FakeVideoPipeline>();
    settings.makePlayer = []() -> std::unique_ptr<VideoPlaybackController> {
        auto player = std::make_unique<FakeVideoPlaybackController>();
        player->setDuration(83s);
        player->setState(PlaybackState::ready);
        return player;
    };
    auto controller = std::make_unique<DesktopEditorController>(std::move(project), std::move(settings));
    // Selecting comes first: the in point, the out point and the scrub name no clip. `waitFor`
    // runs a nested event loop until the task ends.
    QCoro::waitFor(controller->select(u"take"_s));
    controller->setInPoint(1'500ms);
    controller->setOutPoint(62s);
    QCoro::waitFor(controller->scrubActiveLocal(5'500ms));
    return controller;
}

bool shoot(bool dark, bool clipTab, const QString &file)
{
    // Declared before `root` and so destroyed after it: the inspector under `root` is given a
    // reference to this controller.
    std::unique_ptr<DesktopEditorController> controller = editor();
    QWidget root;
    root.setWindowTitle(dark ? u"Inspector (dark)"_s : u"Inspector (light)"_s);
    DeskThemeScope::install(&root, DeskColors::forWindow(dark, 0xFF0A84FF));
    l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"en"));
    root.setAutoFillBackground(true);
    auto *row = new QHBoxLayout(&root);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    auto *inspector = new ClipInspector(
        *controller, [] {}, &root);
    row->addWidget(inspector);
    root.resize(640, 720);
    root.move(0, 0);
    root.show();
    root.activateWindow();
    // The tab bar needs its laid-out geometry before `segmentRect` can aim the click.
    pump(300);
    if (clipTab) {
        auto *tabs = inspector->findChild<DeskSegmentedBase *>(u"inspectorTabs"_s);
        if (!tabs)
            return false;
        // Segments count from 0, so 1 is the second tab, the clip tab; the subtitles tab shows
        // without a click.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRect(1).center().toPoint());
    }
    pump(700);
    // This reads pixels off the screen, so the window must be shown and painted by now.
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
    int status = 0;
    // A failed shot does not stop the others; it only turns the exit status to 1.
    for (const bool dark : {false, true}) {
        const QString theme = dark ? u"dark"_s : u"light"_s;
        if (!shoot(dark, false, folder + u"/inspector-subtitles-"_s + theme + u".png"_s))
            status = 1;
        if (!shoot(dark, true, folder + u"/inspector-clip-"_s + theme + u".png"_s))
            status = 1;
    }
    return status;
}
