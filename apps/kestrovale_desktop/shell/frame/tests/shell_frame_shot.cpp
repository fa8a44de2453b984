// Draws the studio's frame on the screen it runs on, light and dark: three
// windows' tops, each its title bar over its rail, in the library (the
// sidebar open, the cast strip open, a pack downloading, an update
// available), the editor (the assistant open, the strip too) and the
// projects. shell_frame_shot <output folder> writes shell_frame-light.png
// and shell_frame-dark.png there.
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_window_management.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/read/strip_desk.h"
#include "kestrovale/shell/app_state_scope.h"
#include "kestrovale/shell_frame/nav_spine.h"
#include "kestrovale/shell_frame/shell_titlebar.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/update/desk_update_gate.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using namespace kestrovale;

/// Only the cast's strip window is open.
class CastStripOpen final : public DesktopWindows
{
public:
    // The answer never changes, so `StripMark` finds the strip on its first look, and since
    // closing does nothing here the mark stays for the picture.
    bool isOpen(const QString &id) const override { return id == StripDesk::castStripId; }
    QCoro::Task<void> openWindow(QStringList, WindowConfig, QString, QString) override { co_return; }
    QCoro::Task<void> closeWindow(QString) override { co_return; }
};

/// The window's page under the frame: the window ground.
class Page final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(desk(this).window));
    }
};

/// One window's top: its own state, its title bar, its rail beside a page.
QWidget *windowTop(AppEngine &engine, PreferenceStore &preferences, bool dark,
                   const std::function<void(DesktopAppState &)> &go, ShellTitlebarInputs inputs,
                   std::vector<std::shared_ptr<DesktopAppState>> &states, QWidget *parent)
{
    auto *top = new QWidget(parent);
    // The state is filled in and installed on `top` before the title bar and the rail are made,
    // because their constructors already look it up through their parents.
    auto state = std::make_shared<DesktopAppState>(preferences);
    // Without this the rail hides its montage item.
    state->setLabsMontage(true);
    state->setDark(dark);
    go(*state);
    AppStateScope::install(top, state);
    // The caller's list holds a share as well, so the state lasts at least until the picture has
    // been taken.
    states.push_back(state);
    auto *column = new QVBoxLayout(top);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ShellTitlebar(engine, std::move(inputs), top));
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(new NavSpine(top));
    body->addWidget(new Page(top), 1);
    column->addLayout(body, 1);
    // The title bar takes 44 of these pixels, which leaves 156 for the rail and the page.
    top->setFixedHeight(200);
    return top;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace kestrovale;
    QApplication app(argc, argv);
    // Checked after `QApplication` is made, since that removes the options Qt itself knows from
    // `argc`. Without an output folder the program ends with status 2.
    if (argc < 2)
        return 2;
    const QDir output(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(output.path());

    // The preferences file lives in a folder that is removed at the end, so a run leaves no
    // settings behind. The folder and the window manager are declared before the engine and so
    // outlive it.
    QTemporaryDir folder;
    testing::FakeWindowManagement windowManager;
    auto preferencesBackend = std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)});
    AppEngine engine(EngineInit{.plugins = {.windowManager = &windowManager}},
                     std::make_shared<EngineScope>(), preferencesBackend);
    PreferenceStore &preferences = engine.preferences();

    // A pack a little under way.
    const auto store = std::make_shared<testing::FakePackStore>();
    const auto speech = std::make_shared<SpeechModelManager>(SpeechModelCatalog::builtInRecognisers(), store,
                                                             SpeechModelManagerSettings{
                                                                 .runStartupCleanup = false});
    // Has to come before any title bar is made, because the bar looks the manager up only once, in
    // its constructor.
    engine.services().add(speech);
    // A QCoro task starts running at the call, so the store already has a transfer for the next
    // line to report on. The task is kept in `first` and stays unfinished while both pictures are
    // taken.
    auto first = speech->download(SpeechModelCatalog::builtInRecognisers()[1]);
    // Above zero, so the ring shows a value: 0.4 of the circle is an arc of 144 degrees.
    store->last()->progress(0.4);

    // The policy is written for build 812, the same number the gate's `build` callback gives
    // below, and names 900 as the latest.
    const DeskUpdatePolicy newer{.state = DeskUpdateState::optional, .forBuild = 812, .latest = 900};
    // `waitFor` runs an event loop until the task ends, so the policy is stored before the gate
    // restores it.
    QCoro::waitFor(preferences.setText(DeskUpdateGate::policyKey.toString(), newer.encode()));
    DeskUpdateGate gate(
        std::make_shared<DeskUpdateClient>(), preferences,
        DeskUpdateGateSettings{.language = [] { return u"en"_s; },
                               .build = []() -> QCoro::Task<std::optional<DeskUpdateBuild>> {
                                   co_return DeskUpdateBuild{812, u"1.4.0"_s};
                               },
                               .channel = []() -> QCoro::Task<std::optional<DeskInstallChannel>> {
                                   co_return DeskInstallChannel::linuxDirect;
                               }});
    // Restored before the windows are built, so their update icons start from the stored policy.
    QCoro::waitFor(gate.restore());
    CastStripOpen windows;

    int status = 0;
    // Each round builds its own window, takes its picture and destroys the window before the other
    // theme's turn.
    for (const bool dark : {false, true}) {
        QWidget root;
        root.setWindowTitle(dark ? u"Frame (dark)"_s : u"Frame (light)"_s);
        // Theme and language go on the root before it has children, as the title bar and the rail
        // ask for their texts while they are being constructed.
        DeskThemeScope::install(&root, DeskColors::forWindow(dark, 0xFFFF375F));
        l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"en"));
        // Three tops of 200 pixels and two gaps of 12 make 624 pixels of height.
        root.setFixedSize(1100, 3 * 200 + 2 * 12);
        root.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&root);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        std::vector<std::shared_ptr<DesktopAppState>> states;
        column->addWidget(windowTop(
            engine, preferences, dark, [](DesktopAppState &state) { state.openLibrary(); },
            {.updateGate = &gate, .desktopWindows = &windows}, states, &root));
        column->addWidget(windowTop(
            engine, preferences, dark,
            [](DesktopAppState &state) {
                state.openEditor(u"s1"_s);
                state.setAiOpen(true);
            },
            {.updateGate = &gate, .desktopWindows = &windows}, states, &root));
        // Empty inputs: this bar has no update icon and no strip mark, and its phone and settings
        // buttons do nothing.
        column->addWidget(windowTop(
            engine, preferences, dark, [](DesktopAppState &state) { state.openProjects(); }, {}, states,
            &root));
        root.move(0, 0);
        root.show();
        // The delay lets the window reach the screen and its colour fades end, because
        // `grabWindow` copies what the screen shows. Capturing the loop's locals by reference
        // holds because `app.exec()` below returns only once this lambda has called `quit`.
        QTimer::singleShot(1200, &app, [&] {
            const QPixmap pixels = root.screen()->grabWindow(root.winId());
            // A failed save is remembered for the exit status, and the other theme is still drawn.
            if (!pixels.save(output.filePath(dark ? u"shell_frame-dark.png"_s : u"shell_frame-light.png"_s)))
                status = 1;
            app.quit();
        });
        app.exec();
    }
    // The download ends, and the store lets its transfer go, so that the
    // manager's suspended download and the store it holds end with the program.
    store->finish(store->last(), StoreFailure::cancelled());
    // Waiting works only after the transfer has been finished above; before that the task would
    // have nothing to wake it.
    QCoro::waitFor(first);
    store->transfers.clear();
    return status;
}
