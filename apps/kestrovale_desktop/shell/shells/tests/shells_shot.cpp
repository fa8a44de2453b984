// Shows the shells on the screen it runs on, for a screenshot taken from
// outside (scripts/x11-screenshot.sh):
//   kestrovale_shells_shot offer-light | offer-dark | drop-notice
// The offer card floats over a plain studio surface (the keyboard folded
// away); the drop notice tells of one video copied and one that failed.
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desk/notice_style/desk_notice_style.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/media_library/local_media_library.h"
#include "kestrovale/reading_mode/device_posture.h"
#include "kestrovale/shell/app_state_scope.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/shells/desktop_menu_bar.h"
#include "kestrovale/shells/desktop_shells.h"
#include "kestrovale/shells/shell_drop.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds the window from the inside out: preferences, app state, services, scopes on the root, and
// only then the widgets that look these up.
int main(int argc, char **argv)
{
    using namespace kestrovale;
    QApplication app(argc, argv);
    // Only offer-dark and drop-notice are compared, so a missing or unknown argument shows the
    // light offer.
    const QString state = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"offer-light"_s;
    const bool dark = state == u"offer-dark";
    const bool drop = state == u"drop-notice";

    // Locals are destroyed in reverse order. The root and the folder stand before the engine, so
    // they outlast it: the engine holds the root's address and its preference file lies in the
    // folder.
    QWidget root;
    root.setWindowTitle(u"Kestrovale shells"_s);
    root.setAutoFillBackground(true);
    QTemporaryDir folder;
    AppEngine engine(EngineInit{.window = &root}, std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}));
    const auto appState = std::make_shared<DesktopAppState>(engine.preferences());
    // Set before colors() is read below. The palette takes a fixed color from it, so a later
    // change of theme would not reach the root's background.
    appState->setDark(dark);
    engine.services().add(appState);
    engine.services().addAs<ScriptRepository>(std::make_shared<testing::MemoryScriptRepository>());
    const auto media = std::make_shared<LocalMediaLibrary>(folder.filePath(u"media"_s),
                                                           folder.filePath(u"media_cache"_s),
                                                           std::make_shared<testing::FakeVideoPipeline>());
    engine.services().add(media);
    // The scopes go on the root before the shells are built, because widgets such as the offer
    // card read colors and texts in their constructors.
    DeskThemeScope::install(&root, appState->colors());
    l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"en"));
    AppStateScope::install(&root, appState);
    QPalette palette = root.palette();
    // The root fills its own background with the Window role, so the theme's window color has to
    // be put there.
    palette.setColor(QPalette::Window, QColor::fromRgba(appState->colors().window));
    root.setPalette(palette);

    // The surface builder refers to appState in this stack frame, which stays valid while exec()
    // runs. The posture is fixed at slate for the two offers and at unknown for the drop.
    auto *shells = new DesktopShells(
        engine,
        [&appState](ShellPageState &, QWidget *parent) -> QWidget * {
            auto *surface = new QLabel(u"Library"_s, parent);
            surface->setAlignment(Qt::AlignCenter);
            QPalette text = surface->palette();
            text.setColor(QPalette::WindowText, QColor::fromRgba(appState->colors().text3));
            surface->setPalette(text);
            return surface;
        },
        &root, std::make_unique<FixedPostureSource>(drop ? DevicePosture::unknown : DevicePosture::slate));
    auto *menuBar = new DesktopMenuBar(engine, shells, &root);
    new KestrovaleNoticeHost(menuBar, {}, [](const QWidget *context) { return deskNoticeStyle(context); });
    auto *layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(menuBar);
    root.resize(1280, 820);
    root.show();

    if (drop) {
        QFile video(folder.filePath(u"Interview.mov"_s));
        // "a film" is six bytes; a short write ends the program with 1 before a shot of the wrong
        // thing can be taken.
        if (!video.open(QIODevice::WriteOnly) || video.write("a film") != 6)
            return 1;
        // Closing flushes the buffered bytes, so the import finds them in the file.
        video.close();
        // The half second lets the event loop start and the window appear first. With shells as
        // the context, the timer does not fire once they are destroyed.
        QTimer::singleShot(500, shells, [&engine, shells, &folder] {
            // A timer callback cannot wait for the import, so the task is detached. Interview.mov
            // exists and Broken.mp4 points into a folder that was never made, which gives one
            // success and one failure.
            detach(importDroppedFiles(shellDropOver(engine, shells),
                                      {{u"Interview.mov"_s, folder.filePath(u"Interview.mov"_s)},
                                       {u"Broken.mp4"_s, folder.filePath(u"gone/Broken.mp4"_s)}}),
                   u"the shot's drop"_s);
        });
    }
    return app.exec();
}
