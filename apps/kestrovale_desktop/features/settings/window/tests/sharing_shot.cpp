// The settings window on its sessions and sharing section, over a plain
// main window: not hosting, then hosting with two devices joined (one that
// gave no name) after internet joining was forbidden, its top and, scrolled,
// its end with the relay's notice, light and dark, in every interface
// language whose catalog is complete. Written into the folder given as the
// one argument as settings-sharing-<off|on|on-end>-<language>-<light|dark>.png.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/devices/desktop_sharing_settings.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "kestrovale/settings_window/settings_window.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

// Runs a nested event loop for the given time, so timers, animations and posted events go on while
// the caller waits. A plain sleep would hold them all back, and the picture would show a
// half-built window.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Both on and onEnd set up the same hosting state; onEnd differs only in scrolling down before the
// picture is taken.
enum class Shown { off, on, onEnd };

// The last enumerator breaks out to the return below the switch, so each path returns a name
// without a default case.
QString shownName(Shown shown)
{
    switch (shown) {
    case Shown::off:
        return u"off"_s;
    case Shown::on:
        return u"on"_s;
    case Shown::onEnd:
        break;
    }
    return u"on-end"_s;
}

// Returns false when a device fails to connect or the picture can't be saved. The locals are
// destroyed in reverse order, so the presenter and the engine go before the root widget, and the
// hub fixture goes after all three.
bool take(const QString &folder, const QString &language, Shown shown, bool dark)
{
    const bool hosting = shown != Shown::off;
    // Each picture gets its own temporary folder, so no preference set for one carries over into
    // the next.
    QTemporaryDir data;
    PreferenceStore preferences(std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = data.filePath(u"preferences.json"_s)}));
    const auto state = std::make_shared<DesktopAppState>(preferences);
    state->setDark(dark);
    const auto sharing = std::make_shared<DesktopSharingSettings>(preferences);

    testing::FakeRelay relay;
    testing::HubFixture f{testing::HubLan::loopback};
    f.settings.relay = relay.config();
    // The hub gets a callback, not a value: each call reads the setting as it is then. Holding the
    // shared pointer by copy keeps the settings alive as long as the callback.
    f.settings.lanOnly = [sharing] { return sharing->lanOnly(); };
    f.build();
    std::vector<std::unique_ptr<TransportMemberSession>> members;
    if (hosting) {
        f.host();
        // The role follows from the name: phone-1 has one and joins as a controller, tablet-1 has
        // an empty one and joins as a display.
        for (const auto &[id, name] :
             {std::pair(u"phone-1"_s, u"Dana’s iPhone"_s), std::pair(u"tablet-1"_s, QString())}) {
            auto member = f.dialLan(f.hostUrl(),
                                    {.deviceId = id,
                                     .deviceName = name,
                                     .role = name.isEmpty() ? SessionRole::display : SessionRole::controller,
                                     .credential = f.hub->pin()});
            if (!member || !f.connected(*member))
                return false;
            members.push_back(std::move(member));
        }
        // The check above looks at the device's side of the connection; this one waits for the
        // hub's own member list to reach two, which is what hosting has to show.
        f.stepUntil([&] { return f.hub->members().size() == 2; });
        // Forbidden after hosting began: the room stays open until a restart.
        sharing->setLanOnly(true);
    }

    QWidget root;
    root.setWindowTitle(u"Settings"_s);
    root.setAutoFillBackground(true);
    // Theme and language go onto the root before the settings window opens over it, so what is
    // built there can find them.
    DeskThemeScope::install(&root, state->colors());
    l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(language));
    root.setGeometry(0, 0, 1280, 800);
    root.show();
    testing::FakeHost host;
    AppEngine engine(EngineInit{.endpoint = host.engineEnd(), .window = &root},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = data.filePath(u"engine.json"_s)}));
    // The fixture owns the hub, so this shared pointer has a deleter that does nothing; with the
    // usual one the hub would be deleted twice. The fixture is declared before the engine and so
    // outlives it.
    engine.services().addAs<DesktopConnectivity>(std::shared_ptr<ConnectivityHub>(f.hub.get(),
                                                                                  [](ConnectivityHub *) {}));
    // This is the same object the hub's lanOnly callback reads, so the window and the hub work
    // from one setting.
    engine.services().add(sharing);

    SettingsWindowPresenter presenter(state, SettingsWindowInputs{});
    presenter.open(&root, SettingsSection::sharing);
    // The scroll bar has its real maximum only after layout. Scrolling before this wait could
    // leave the view at its top.
    settle(300);
    if (shown == Shown::onEnd && presenter.window())
        if (auto *scroll = presenter.window()->findChild<QScrollArea *>())
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // Past the entrances, and drawn.
    settle(1000);
    // Window id 0 means the whole screen, so the picture holds every window on it, not just the
    // root widget.
    const QPixmap pixels = root.screen()->grabWindow(0);
    // Dark, on-end and de give settings-sharing-on-end-de-dark.png. The suffix also picks the
    // image format.
    const bool saved = pixels.save(folder + u"/settings-sharing-"_s + shownName(shown) + u"-"_s + language
                                   + (dark ? u"-dark.png"_s : u"-light.png"_s));
    // Deletes the widgets while the engine and the hub still exist. Only direct children are
    // listed, since each takes its own descendants along; a list of all of them would hold
    // pointers already freed.
    qDeleteAll(root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    settle(300);
    for (auto &member : members)
        f.close(member);
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without an argument the pictures go into the current folder.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    QDir().mkpath(folder);
    // The build passes the languages whose catalogs are complete.
    const QStringList languages = QStringLiteral(KESTROVALE_SHOT_LANGUAGES).split(u',', Qt::SkipEmptyParts);
    // An empty language list starts as a failure, so a run that takes no pictures can't pass. Two
    // languages give 2 × 2 × 3 = 12 pictures, and one that fails sets the status without stopping
    // the others.
    int status = languages.isEmpty() ? 1 : 0;
    for (const QString &language : languages)
        for (const bool dark : {false, true})
            for (const Shown shown : {Shown::off, Shown::on, Shown::onEnd})
                if (!take(folder, language, shown, dark))
                    status = 1;
    return status;
}
