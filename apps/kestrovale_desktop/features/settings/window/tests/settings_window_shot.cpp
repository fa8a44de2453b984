// The settings window over a plain main window, light and dark: each built
// section, the language menu and the licence page, written into the folder
// given as the one argument as settings-<shot>-light.png and -dark.png.
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/hotkeys/hotkey_registry.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings/license_registry.h"
#include "kestrovale/settings_window/about_panel.h"
#include "kestrovale/settings_window/general_panel.h"
#include "kestrovale/settings_window/keymap_settings_panel.h"
#include "kestrovale/settings_window/shortcut_dialogs.h"
#include "kestrovale/settings_window/settings_window.h"
#include "kestrovale/settings_window/ui_language_picker.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

// One picture to take. The rows in main fill it by position, so the order of the fields is part of
// the table's format; a row may stop early and leaves the rest at their defaults. An empty
// function means there is no such step, which take() tests before calling.
struct Shot {
    // Becomes part of the file name: "voice-tuning" ends up as settings-voice-tuning-dark.png in
    // the dark round. Two rows with the same name would overwrite each other's picture.
    QString name;
    SettingsSection section;
    /// What is opened over the window before the shot.
    std::function<void(SettingsWindow *)> then;
    /// The voice settings and the voice-tuning labs the shot starts from.
    std::function<void(DesktopVoiceSettings &)> voice = {};
    // Written to the app state before the window is built, so the panel meets the flag on its
    // first build.
    bool labsVoiceTuning = false;
};

/// Scrolls the panel on show until the part of that lookup key is in view,
/// or to its end without one.
void showPart(SettingsWindow *window, const QString &key = {})
{
    // The search goes through all descendants and takes the first scroll area it meets. A panel
    // without one has nothing to scroll, and the shot goes on as it stands.
    auto *scroll = window->findChild<QScrollArea *>();
    if (!scroll)
        return;
    // The key is matched against object names. Margins of 0 and 40 keep 40 pixels free above or
    // below the part, so it does not stick to the edge. A key that nothing bears leaves the scroll
    // position alone.
    if (key.isEmpty())
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    else if (QWidget *part = window->panel()->findChild<QWidget *>(key))
        scroll->ensureWidgetVisible(part, 0, 40);
}

// Waits in a nested event loop, so that timers, animations and paints go on meanwhile; a plain
// sleep would freeze the very things waited for.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Fixed texts stand in for the version and the device, so the pictures do not change with the
// build or the machine. The registry is shared with the caller.
AboutPanelInputs aboutInputs(std::shared_ptr<const LicenseRegistry> licenses)
{
    return AboutPanelInputs{
        .versionText = []() -> QCoro::Task<std::optional<QString>> { co_return u"2.4.0 (512)"_s; },
        .launcher = nullptr,
        .openGuides = [] {},
        .deviceInfo = [] { return DesktopDeviceInfo{}; },
        .review = nullptr,
        .licenses = std::move(licenses),
        .siteAddress = u"https://kestrovale.app"_s,
        .feedbackAddress = u"feedback@kestrovale.app"_s,
    };
}

/// A host that takes every global hot key.
std::shared_ptr<HotkeyRegistry> hotkeyRegistry(kestrovale::testing::FakeHost &host,
                                               PreferenceStore &preferences)
{
    // The host's answers and the registry's MethodChannel have to use the same channel name, or
    // the calls would not meet the answers.
    const QString channel = u"kestrovale/hotkeys"_s;
    // Echoes each requested id with true: a request for the ids a and b is answered with {a: true,
    // b: true}. An entry whose id is no text is answered under the empty string.
    host.answer(channel, u"setBindings"_s, [](const Value &arguments) {
        ValueMap answer;
        for (const Value &entry : arguments[u"bindings"].asList())
            answer.append({entry[u"id"].asText().value_or(QString()), true});
        return MethodResult::ok(Value(answer));
    });
    host.accept(channel, u"clearBindings"_s);
    // The registry is given the bare address of the preferences, so the caller has to keep them
    // alive longer. In take() they are declared before it and therefore destroyed after it.
    auto registry = std::make_shared<HotkeyRegistry>(
        HotkeyRegistrySettings{.channel = MethodChannel(host.engineEnd(), channel),
                               .preferences = &preferences});
    // Started after the answers are in place, so a call made while loading finds its reply. Nobody
    // awaits it: the settle() calls in take() give it time to finish.
    detach(registry->load());
    return registry;
}

// Sends presses without releases, so Control and Alt count as still held when the next key
// arrives. The events name no modifiers, which leaves the receiver to build the chord from the
// keys themselves. sendEvent handles each before returning, so an event on the stack is enough.
void pressKeys(QWidget *target, std::initializer_list<Qt::Key> keys)
{
    for (const Qt::Key key : keys) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

// Delivers the events straight to the widget, wherever the real pointer is. The press lists the
// left button as held and the release lists none, as Qt reports the buttons after the event. Null
// is accepted and does nothing.
void click(QWidget *target)
{
    if (!target)
        return;
    const QPointF at = QRectF(target->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

/// Records a chord for "Play / Pause" and, with `conflicting`, saves the
/// chord "Nudge forward" holds.
void recordChord(SettingsWindow *window, bool conflicting)
{
    auto *panel = qobject_cast<KeymapSettingsPanel *>(window->panel());
    if (!panel)
        return;
    // Not awaited, because the dialog it brings up is driven by the lines below; waiting here
    // would keep them from running.
    detach(panel->capture(u"togglePlay"_s));
    settle(400);
    // Searched from the top-level widget, since the dialog need not be a child of the settings
    // window.
    auto *dialog = window->window()->findChild<ShortcutCaptureDialog *>();
    if (!dialog)
        return;
    // Without a conflict the work stops after these two keys and the dialog stays open for the
    // picture. Otherwise Right completes Ctrl+Alt+Right and the save button is clicked.
    pressKeys(dialog, {Qt::Key_Control, Qt::Key_Alt});
    if (!conflicting)
        return;
    pressKeys(dialog, {Qt::Key_Right});
    click(dialog->saveButton());
}

// Builds a whole app around one picture and returns whether the file was written. The temporary
// folder belongs to this call, so nothing one shot stores reaches the next. Locals go in reverse
// order, so what is declared early outlives what uses it.
bool take(const QString &folder, const Shot &shot, bool dark)
{
    QTemporaryDir data;
    PreferenceStore preferences(std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = data.filePath(u"preferences.json"_s)}));
    const auto state = std::make_shared<DesktopAppState>(preferences);
    state->setDark(dark);
    state->setLabsVoiceTuning(shot.labsVoiceTuning);
    const auto voice = std::make_shared<DesktopVoiceSettings>(preferences);
    if (shot.voice)
        shot.voice(*voice);
    const auto licenses = std::make_shared<LicenseRegistry>();
    registerLibraryLicenses(*licenses);
    registerModelLicenses(*licenses);

    QWidget root;
    root.setWindowTitle(u"Settings"_s);
    root.setAutoFillBackground(true);
    DeskThemeScope::install(&root, state->colors());
    l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"en"));
    QObject::connect(state.get(), &Observable::changed, &root,
                     [&] { DeskThemeScope::install(&root, state->colors()); });
    root.setGeometry(0, 0, 1280, 800);
    root.show();
    testing::FakeHost host;
    // Keeps its own preferences in engine.json, so the two backends do not write the same file.
    AppEngine engine(EngineInit{.endpoint = host.engineEnd(), .window = &root},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = data.filePath(u"engine.json"_s)}));
    // Added before the window opens, so that a panel built by open() can already find the voice
    // settings.
    engine.services().add(voice);
    const auto hotkeys = hotkeyRegistry(host, preferences);
    SettingsWindowPresenter presenter(
        state,
        SettingsWindowInputs{.deviceName = [] { return u"Studio PC"_s; },
                             .about = [licenses] { return aboutInputs(licenses); },
                             .hotkeys = [hotkeys] { return hotkeys; }});
    presenter.open(&root, shot.section);
    // Lets the window come up before the shot's own step looks for parts in it.
    settle(400);
    if (shot.then)
        shot.then(presenter.window());
    // Past the entrances, and drawn.
    settle(900);
    // Window 0 means the whole screen, so menus and dialogs that are top-level windows are in the
    // picture too. So is whatever else the screen shows beyond the 1280 by 800 root.
    const QPixmap pixels = root.screen()->grabWindow(0);
    const bool saved = pixels.save(folder + u"/settings-"_s + shot.name
                                   + (dark ? u"-dark.png"_s : u"-light.png"_s));
    // A capture still open ends with its card, giving the host its keys back.
    qDeleteAll(root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // Work queued by the deletions runs here, while the host, the engine and the preferences still
    // exist.
    settle(300);
    return saved;
}

} // namespace

// Takes the eleven shots in light and then in dark, 22 pictures in a full run. A picture that
// cannot be saved turns the exit code to 1, but the remaining ones are still taken.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    QDir().mkpath(folder);
    const QList<Shot> shots{
        {u"general"_s, SettingsSection::general, {}},
        {u"labs"_s, SettingsSection::labs, {}},
        {u"about"_s, SettingsSection::about, {}},
        {u"voice"_s, SettingsSection::voice, {}},
        {u"voice-tuning"_s, SettingsSection::voice,
         [](SettingsWindow *window) { showPart(window, u"voice-reset"_s); },
         [](DesktopVoiceSettings &voice) { voice.setAxes({.rewindEagerness = 0.8, .searchRange = 0.3}); },
         true},
        {u"voice-models"_s, SettingsSection::voice, [](SettingsWindow *window) { showPart(window); },
         [](DesktopVoiceSettings &voice) { voice.setSwitchModelsAutomatically(false); }},
        {u"shortcuts"_s, SettingsSection::shortcuts, {}},
        {u"shortcut-capture"_s, SettingsSection::shortcuts,
         [](SettingsWindow *window) { recordChord(window, false); }},
        {u"shortcut-conflict"_s, SettingsSection::shortcuts,
         [](SettingsWindow *window) { recordChord(window, true); }},
        {u"language-menu"_s, SettingsSection::general,
         [](SettingsWindow *window) {
             if (auto *general = qobject_cast<GeneralSettingsPanel *>(window->panel()))
                 general->languagePicker()->openMenu();
         }},
        {u"licenses"_s, SettingsSection::about,
         [](SettingsWindow *window) {
             if (auto *about = qobject_cast<AboutSettingsPanel *>(window->panel()))
                 about->openLicenses();
         }},
    };
    int status = 0;
    for (const bool dark : {false, true})
        for (const Shot &shot : shots)
            if (!take(folder, shot, dark))
                status = 1;
    return status;
}
