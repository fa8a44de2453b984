// The main window's prompter screen over a sample read in auto-scroll, for
// looking at by eye and for screenshots (scripts/x11-screenshot.sh):
//
//   kestrovale_surface_preview [--state running|folded|notice|report|options|fullscreen|voice-sheet|
//                                       operator|operator-join|operator-joined]
//                              [--size WxH] [--locale CODE] [--theme dark|light]
//
// "folded" lets the chrome fold (chromeHiding minimal) after three seconds;
// "notice" asks for voice following with no speech pack on the computer, so
// the voice notice shows; "report" is that notice while crash reports were
// never answered and the failure on screen is the one kept in hand, so it
// offers "Send report"; "options" opens the reading options sheet;
// "voice-sheet" taps the voice chip over speech packs of which one
// downloads and one failed, so the reading voice sheet shows both.
// "operator" opens the operator window from the top bar; "operator-join"
// opens its join sheet too, over a host on 127.0.0.1 the sheet lists;
// "operator-joined" joins that host first, so the page steers its read.
// --locale speaks that language (English unless told); --theme gives the
// screens the desk's dark (the default) or light colours and the reading
// theme a reader of that theme starts with (classic on dark, paper on light).
// As in the app, the voice sheet over the prompter is dark whatever the theme.
#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/connectivity/host_control.h"
#include "kestrovale/crash/ask_at_failure.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/prompter_screen/operator/operator_desk.h"
#include "kestrovale/prompter_screen/prompter_surface.h"
#include "kestrovale/read/prompter_display_store.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/reading_voice/reading_voice_sheet.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/websocket_host_transport.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/store_failure.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/voice_lock/desktop_veziz_avor.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHostAddress>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

Script sampleScript()
{
    const QStringList paragraphs = {
        u"Good evening, and welcome to the late edition. Tonight we look at the river, the bridge and the "
        u"people who keep the city moving."_s,
        u"First, the weather: a clear night, a cold morning, and rain by the afternoon."_s,
        u"The council met today to talk about the new tram line. It will run from the station to the "
        u"harbour."_s,
        u"Construction begins in spring. Residents have until Friday to comment."_s,
        u"That is all for tonight. Thank you for watching, and good night."_s,
    };
    return Script(ScriptFields{.id = u"preview"_s,
                               .title = u"Late edition"_s,
                               .languageCode = u"en"_s,
                               .text = paragraphs.join(u"\n\n"_s)});
}

void tap(QWidget *widget)
{
    if (!widget)
        return;
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      {});
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, {}, {});
    QApplication::sendEvent(widget, &release);
}

/// The speech packs of the "voice-sheet" state: English's main pack
/// downloading at 42 %, its large pack failed for the connection, voice
/// lock's pack installed; the sheet, voice settings and voice lock registered.
struct SheetPacks {
    std::shared_ptr<testing::FakePackStore> store = std::make_shared<testing::FakePackStore>();
    std::unique_ptr<SpeechModelManager> manager;
    std::shared_ptr<VoiceFocusCore> voiceLock;

    void registerIn(AppEngine &engine, const QString &folder)
    {
        store->packs[u"tessmere"_s] = testing::FakePackStore::Pack{.installed = true,
                                                                   .version = u"2026-10-26"_s};
        manager = std::make_unique<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), store,
                                                       SpeechModelManagerSettings{
                                                           .runStartupCleanup = false});
        const auto settings = std::make_shared<DesktopVoiceSettings>(engine.preferences());
        engine.services().add(settings);
        voiceLock = DesktopVezizAvor::create(engine, *manager, settings, folder);
        engine.services().add(voiceLock);
        engine.services().add(std::make_shared<ReadingVoiceSheetOpener>(readingVoiceSheetOpener()));
        detach(manager->download(*DesktopVoiceEngines::specOf(u"nemotron-3.5-streaming-max"_s), u"en"_s));
        store->finish(store->last(), StoreFailure::downloadFailed(u"connection reset"_s, true));
        detach(manager->download(*DesktopVoiceEngines::specOf(u"nemotron-3.5-streaming"_s), u"en"_s));
        store->last()->progress(0.42);
    }
};

/// A host on 127.0.0.1 reading a text of its own, and the hub of this
/// window that finds it and steers it through a `HostControl`.
class PreviewHub final : public DesktopConnectivity
{
public:
    PreviewHub()
    {
        auto lan = WebSocketHostTransport::bind(QHostAddress::LocalHost);
        if (!lan.ok())
            return;
        const int port = lan.value()->port();
        host = std::make_unique<HostSession>(std::move(lan).value(),
                                             HostSessionSettings{.hostId = u"studio-mac"_s,
                                                                 .hostName = u"Studio Mac"_s,
                                                                 .pin = u"4821"_s,
                                                                 .sessionId = u"preview12345"_s});
        host->setScript(SessionScriptMessage{
            .id = u"keynote"_s,
            .title = u"Spring keynote"_s,
            .lang = u"en"_s,
            .text = u"Thank you all for coming. This spring we open two new lines.\n\nThe first runs to the "
                    u"harbour. The second crosses the river!\n\nTickets go on sale on Monday."_s});
        SessionSnapshot snapshot;
        snapshot.playing = true;
        snapshot.speed = 1.2;
        snapshot.position = 7;
        host->publish(snapshot);
        KnownDevice device{.id = u"studio-mac"_s, .name = u"Studio Mac"_s, .kind = DeviceKind::desktop};
        device.capabilities = DeviceCapabilities({DeviceCapability::display, DeviceCapability::control});
        device.presence = {
            .sighted = true,
            .reachability = LanReachable{.primary = u"127.0.0.1"_s, .port = port, .addresses = {}}};
        devices = {device, KnownDevice{.id = u"phone"_s, .name = u"Phone"_s, .kind = DeviceKind::phone}};
        connect(&control, &HostControl::changed, this, &DesktopConnectivity::changed);
        connect(&control, &HostControl::scriptReceived, this, &DesktopConnectivity::remoteScript);
        connect(&control, &HostControl::snapshotReceived, this, &DesktopConnectivity::remoteSnapshot);
    }
    bool isHosting() const override { return false; }
    QCoro::Task<void> startHosting() override { co_return; }
    QCoro::Task<void> stopHosting() override { co_return; }
    void publish(const SessionSnapshot &) override {}
    void setScript(const SessionScriptMessage &) override {}
    void withdrawScript() override {}
    std::optional<int> hostPort() const override { return std::nullopt; }
    QString hostSecret() const override { return {}; }
    QList<KnownDevice> knownDevices() const override { return devices; }
    QList<MountedSource> sources() const override
    {
        return {MountedSource{.deviceId = u"tablet"_s,
                              .name = u"Stage tablet"_s,
                              .kind = DeviceKind::tablet,
                              .online = true},
                MountedSource{.deviceId = u"phone"_s, .name = u"Phone"_s, .kind = DeviceKind::phone}};
    }
    bool isJoined() const override { return control.isJoined(); }
    QCoro::Task<bool> joinSession(QString address, QString, QString pin) override
    {
        return control.join(std::move(address), std::move(pin));
    }
    void leaveSession() override { detach(control.leave(), u"[preview] leave"_s); }
    void sendCommand(const SessionCommand &command) override { control.send(command); }
    std::optional<SessionScriptMessage> currentRemoteScript() const override { return control.script(); }
    std::optional<SessionSnapshot> currentRemoteSnapshot() const override { return control.snapshot(); }

    std::unique_ptr<HostSession> host;
    HostControl control{HostControl::Settings{.deviceId = u"preview-desk"_s, .deviceName = u"Desk"_s}};
    QList<KnownDevice> devices;
};

QWidget *findPart(QWidget &window, const QString &name)
{
    return window.findChild<QWidget *>(name);
}

QCoro::Task<void> run(AppEngine &engine, QWidget &window, QString state, std::optional<QString> readingTheme,
                      std::unique_ptr<PrompterSurface> &surface, SpeechModelManager *packs)
{
    if (state == u"folded" || readingTheme) {
        const PrompterDisplayStore store(&engine);
        PrompterDisplayChange change{.themeId = readingTheme};
        if (state == u"folded")
            change.chromeHiding = ChromeHiding::minimal;
        const auto saving = store.save(PrompterDisplaySettings().copyWith(change));
        co_await saving;
    }
    const bool voiceTrouble = state == u"notice" || state == u"report";
    const FollowMode mode = voiceTrouble ? FollowMode::rirurOzari : FollowMode::autoScroll;
    const auto starting = PrompterSession::start(
        engine, sampleScript(),
        {.connectivity = engine.services().find<DesktopConnectivity>().get(), .speechModels = packs},
        {.initialMode = mode, .onReadEnded = [](double) {}});
    const std::shared_ptr<PrompterSession> session = co_await starting;
    // The switch puts the preview window itself into full screen.
    auto fullScreen = std::make_shared<PrompterFullScreen>([&window](bool on) -> QCoro::Task<bool> {
        if (on)
            window.showFullScreen();
        else
            window.showNormal();
        co_return true;
    });
    PrompterSurfaceInputs inputs{.session = session,
                                 .engine = &engine,
                                 .onClose = [] { QApplication::quit(); },
                                 .fullScreen = fullScreen};
    inputs.askAtFailure = engine.services().find<AskAtFailure>();
    surface = std::make_unique<PrompterSurface>(std::move(inputs), &window);
    surface->setGeometry(window.rect());
    surface->show();
    if (voiceTrouble && !session->playing())
        session->togglePlay();
    if (const auto ask = engine.services().find<AskAtFailure>()) {
        // The failure of the read, filed as the fault reporter files a
        // defect the reader saw.
        const auto fileOnce = std::make_shared<QMetaObject::Connection>();
        *fileOnce = QObject::connect(
            session.get(), &PrompterSession::changed, ask.get(), [session, ask, fileOnce] {
                const std::optional<VoiceTrouble> trouble = session->voice().followTrouble();
                if (!trouble)
                    return;
                QObject::disconnect(*fileOnce);
                detach(ask->file(ReportInHand{.where = u"engine_failed"_s,
                                              .tags = {{u"surface"_s, u"desktop"_s},
                                                       {u"cause"_s, wireName(trouble->cause)}},
                                              .fingerprint = {u"engine-fault"_s, u"failed"_s, u"none"_s}},
                                 true),
                       u"[preview] filing"_s);
            });
    }
    if (state == u"fullscreen")
        QTimer::singleShot(300, surface.get(), [&surface] { tap(surface->part(u"reading-full-screen"_s)); });
    if (state == u"options")
        QTimer::singleShot(300, surface.get(), [&surface] { tap(surface->part(u"reading-options"_s)); });
    if (state == u"voice-sheet")
        QTimer::singleShot(300, surface.get(), [&surface] { tap(surface->part(u"reading-voice"_s)); });
    if (state.startsWith(u"operator")) {
        if (state == u"operator-joined") {
            const auto hub = engine.services().find<DesktopConnectivity>();
            const auto joining = hub->joinSession(joinAddressOf(hub->knownDevices()[0]).value_or(QString()),
                                                  {}, u"4821"_s);
            co_await joining;
        }
        QTimer::singleShot(300, surface.get(),
                           [&surface] { tap(surface->part(u"reading-operator-window"_s)); });
        if (state == u"operator-join")
            QTimer::singleShot(900, &window, [&window] {
                tap(findPart(window, u"operator-host"_s));
                QTimer::singleShot(600, &window,
                                   [&window] { tap(findPart(window, u"operator-host-studio-mac"_s)); });
            });
    }
}

class ResizingWindow final : public QWidget
{
public:
    std::unique_ptr<PrompterSurface> *surface = nullptr;

protected:
    void resizeEvent(QResizeEvent *) override { fit(); }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange)
            QTimer::singleShot(0, this, [this] { fit(); });
    }

private:
    void fit()
    {
        if (surface && *surface)
            (*surface)->setGeometry(rect());
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"state"_s, u"running, folded, notice, report, options, fullscreen or voice-sheet"_s,
                      u"state"_s, u"running"_s});
    parser.addOption({u"size"_s, u"Window size"_s, u"WxH"_s, u"1280x820"_s});
    parser.addOption({u"locale"_s, u"The language code the screens speak"_s, u"code"_s, u"en"_s});
    parser.addOption({u"theme"_s, u"dark or light"_s, u"theme"_s});
    parser.process(app);
    const QString state = parser.value(u"state"_s);
    const QString theme = parser.value(u"theme"_s);
    if (!theme.isEmpty() && theme != u"dark" && theme != u"light") {
        qWarning("--theme is dark or light");
        return 2;
    }
    const QStringList size = parser.value(u"size"_s).split(u'x');

    QTemporaryDir folder;
    testing::FakeHost host;
    // The window carries the engine, so that the sheet's parts find its services.
    ResizingWindow window;
    // The window's own management, so that the operator page's header and
    // caption buttons move, maximise and close it.
    const std::unique_ptr<WindowManagement> management = WindowManagement::overWidget(&window);
    AppEngine engine(EngineInit{.endpoint = host.engineEnd(),
                                .plugins = {.windowManager = management.get()},
                                .window = &window},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}));

    std::unique_ptr<PrompterSurface> surface;
    SheetPacks sheetPacks;
    if (state == u"voice-sheet")
        sheetPacks.registerIn(engine, folder.path());
    if (state.startsWith(u"operator"))
        engine.services().addAs<DesktopConnectivity>(std::make_shared<PreviewHub>());
    // Crash reports never answered: the failure is kept in hand, and nothing
    // could be sent (no throttle claim is ever made, no sender given).
    std::optional<bool> crashAnswer;
    if (state == u"report")
        engine.services().add(std::make_shared<AskAtFailure>(AskAtFailureSettings{
            .reporter = nullptr,
            .throttle = CrashThrottle::inMemory(),
            .consent = std::make_shared<DesktopCrashConsent>(CrashAnswerStore{
                .read = [&crashAnswer] { return crashAnswer; },
                .write = [&crashAnswer](std::optional<bool> given) { crashAnswer = given; }}),
            .sendOnce = {},
            .askable = true}));
    window.surface = &surface;
    window.setWindowTitle(u"Kestrovale prompter surface (%1)"_s.arg(state));
    window.resize(size.value(0).toInt() > 0 ? size.value(0).toInt() : 1280,
                  size.value(1).toInt() > 0 ? size.value(1).toInt() : 820);
    l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(parser.value(u"locale"_s)));
    // The window is the root of its screens, as the main window is: the
    // reading options sheet finds its colours here. A card over the prompter
    // takes the prompter's dark palette in the app whatever its theme, so the
    // voice sheet is drawn dark in either.
    const bool dark = theme != u"light";
    DeskThemeScope::install(&window,
                            dark || state == u"voice-sheet" ? DeskColors::dark() : DeskColors::light());
    installPackageColors(&window);
    std::optional<QString> readingTheme;
    if (!theme.isEmpty())
        readingTheme = dark ? u"classic"_s : u"paper"_s;
    window.show();
    detach(run(engine, window, state, readingTheme, surface, sheetPacks.manager.get()), u"[preview] start"_s);
    const int code = app.exec();
    surface.reset();
    if (sheetPacks.voiceLock)
        sheetPacks.voiceLock->dispose();
    return code;
}
