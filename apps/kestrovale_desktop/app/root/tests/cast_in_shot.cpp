// The running program's main engine on its whole registration, with the
// real hub, cast to by another hub in the same process over loopback, as a
// laptop on the LAN would: paired once by the PIN, then a sealed dial into
// this computer's cast inbox. Shoots the cast screen over the main window,
// then its lost-cast banner once the caster's carrier is cut without a
// goodbye, light and dark: cast_in_shot <output folder>.
#include "root_test_engine.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/display_windows/cast_lost_overlay.h"
#include "kestrovale/display_windows/cast_screen.h"
#include "kestrovale/display_windows/member_display_model.h"
#include "kestrovale/engine/navigator.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/platform/device/desktop_device_info.h"
#include "kestrovale/registration/configure_dependencies.h"
#include "kestrovale/root/kestrovale_desktop_app.h"
#include "kestrovale/root/main_engine.h"
#include "kestrovale/session/invite_dialer.h"
#include "kestrovale/session/session_hash.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/speech/speech_presence.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QHostAddress>
#include <QScreen>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Bounds a single wait, not the whole run, which has several such waits one after another.
constexpr std::chrono::seconds stepLimit{30};

// castTo both sends this text and computes the hash from it, so the two match.
const QString script = u"Good evening, and welcome to the late show. Tonight we look back at a year of "
                       u"small wonders: the bridge that opened on time, the library that never closed, and "
                       u"the choir that sang in every station of the city.\n\n"
                       u"Our first guest built the bridge. Please welcome her to the stage."_s;

void say(const QString &line)
{
    std::fprintf(stderr, "cast_in_shot: %s\n", qPrintable(line));
}

// Runs a nested event loop, so timers, animations and sockets go on during the wait. A plain sleep
// would hold them all up, since both ends of the cast live in this process.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool shoot(QWidget &window, const QString &file)
{
    // Lets the fade in and the theme's motion end.
    wait(1200);
    // The picture is taken from the screen and not rendered from the widget, so the window has to
    // be on show. The result is false when the file could not be written.
    return window.screen()->grabWindow(window.winId()).save(file);
}

// Answers every fetch with a failure at once, so the manifest refresh at the start needs no
// network.
struct NoManifest final : ManifestSource {
    QString endpoint() const override { return ModelManifestClient::defaultEndpoint(); }
    QCoro::Task<ManifestFetchResult> fetch(std::optional<QString>) override
    {
        co_return ManifestFetchFailed{};
    }
};

// Reports default facts, so the run does not depend on the hardware it happens to be on.
struct BareProbe final : DeviceProbe {
    DesktopDeviceFacts read() const override { return {}; }
};

QCoro::Task<QString> named()
{
    co_return u"Studio"_s;
}

// Turns a failed registration into an exception, which is what runMainEngine catches to take its
// start-up failure path. The inputs come by value, so they live in the coroutine's frame for as
// long as it runs.
QCoro::Task<void> registerEverything(AppEngine &engine, DependencyInputs inputs)
{
    const auto configuring = configureDependencies(engine, std::move(inputs));
    const Result<void, DependencyError> configured = co_await configuring;
    if (!configured)
        throw std::runtime_error(configured.error().text().toStdString());
}

/// Another computer's hub on this machine: its show on 127.0.0.1, its LAN
/// leg kept so that the carrier can be cut without a goodbye.
class Caster
{
public:
    Caster()
        : m_knownDevices(std::make_shared<SecureKnownDevicesStore>(std::make_shared<MemorySecretStore>(),
                                                                   [](const QString &) { return false; }))
    {
        // The listener is bound to loopback, and the interface list below offers only the loopback
        // address to match.
        const LanHostBinder loopback = webSocketLanHost(QHostAddress::LocalHost);
        hub = std::make_unique<ConnectivityHub>(ConnectivityHubSettings{
            .identity = {.id = u"6d1a0c2e9b4f47a8a1c3e5f7092b4d6e"_s,
                         .name = u"Mia's laptop"_s,
                         .kind = DeviceKind::desktop},
            .knownDevices = m_knownDevices,
            .interfaces =
                [] {
                    return std::optional(QList<AddressCandidate>{{u"lo"_s, u"127.0.0.1"_s}});
                },
            .bindLan =
                [this, loopback]() {
                    Result<LanHostLeg, QString> bound = loopback();
                    // Keeps the transport for cut() and hands the result on unchanged. A failed
                    // bind leaves m_leg as it was.
                    if (bound.ok())
                        m_leg = bound.value().transport;
                    return bound;
                }});
    }

    /// Joins the computer's show with its PIN, which pairs the two, and
    /// leaves again.
    bool pairWith(ConnectivityHub &computer)
    {
        // Empty while the join is under way, then its answer. A refusal thus ends the wait below
        // at once instead of running to the limit.
        std::optional<bool> joined;
        // The lambda captures nothing and takes all it needs as parameters. Parameters taken by
        // value are kept in the coroutine's frame, while a capture would be read through the
        // lambda object itself.
        const auto joining = [](ConnectivityHub &self, QString address, QString pin,
                                std::optional<bool> &into) -> QCoro::Task<void> {
            const auto asking = self.joinSession(address, u"Studio"_s, pin);
            into = co_await asking;
        }(*hub, u"ws://127.0.0.1:%1"_s.arg(computer.hostPort().value_or(0)), computer.pin(), joined);
        if (!waitUntil([&] { return joined.has_value(); }, stepLimit) || !*joined)
            return false;
        // Leaves the show so that this hub can host its own in castTo. What has to remain is the
        // member token kept under the computer's id, and its presence is the proof of pairing.
        hub->leaveSession();
        return m_knownDevices->memberTokenFor(computer.thisDeviceId()).has_value();
    }

    /// Hosts the read and casts it to the computer's inbox.
    bool castTo(ConnectivityHub &computer)
    {
        std::optional<bool> hosted;
        const auto hosting = [](ConnectivityHub &self, std::optional<bool> &into) -> QCoro::Task<void> {
            const auto starting = self.startHosting();
            co_await starting;
            // Whether the show is up is asked of the hub itself once the start has ended.
            into = self.isHosting();
        }(*hub, hosted);
        // The invite is checked here because it is dereferenced for the dial further down.
        if (!waitUntil([&] { return hosted.has_value(); }, stepLimit) || !*hosted || !hub->invite())
            return false;
        hub->setScript(SessionScriptMessage{.id = u"late-show"_s,
                                            .title = u"Late show"_s,
                                            .lang = u"en"_s,
                                            .text = script,
                                            .hash = sessionScriptHash(script, std::nullopt)});
        // Names the script by the id set just above. The position of 14 is what shootCast later
        // sees as a position above zero.
        hub->publish(SessionSnapshot{.scriptId = u"late-show"_s, .playing = true, .position = 14});

        // The token comes from the pairing and the port from the computer's running inbox, so
        // pairWith has to have succeeded before this.
        const std::optional<QString> token = m_knownDevices->memberTokenFor(computer.thisDeviceId());
        const std::optional<int> inbox = computer.castInboxPort();
        if (!token || !inbox)
            return false;
        std::optional<InviteDialResult> result;
        const auto dialling = [](SessionInvite invite, QString inboxUrl, QString from, QString key,
                                 std::optional<InviteDialResult> &into) -> QCoro::Task<void> {
            // The dialer is a local of the coroutine, so it lives until the answer has come.
            InviteDialer dialer;
            const auto sending = dialer.sendDiagnosed(QUrl(inboxUrl), std::move(invite), from, key);
            into = co_await sending;
        }(*hub->invite(), u"ws://127.0.0.1:%1"_s.arg(*inbox), hub->thisDeviceId(), *token, result);
        // Any other outcome of the dial, and no answer within the limit, both count as a failed
        // cast.
        return waitUntil([&] { return result.has_value(); }, stepLimit)
            && *result == InviteDialResult::connected;
    }

    /// The carrier goes, as when the laptop's network drops: no goodbye.
    void cut()
    {
        // The exchange empties the member first, so a second cut finds nothing to close.
        if (const std::shared_ptr<SessionTransport> leg = std::exchange(m_leg, nullptr)) {
            bool closed = false;
            const auto closing = [](std::shared_ptr<SessionTransport> transport,
                                    bool &into) -> QCoro::Task<void> {
                // Closes the transport underneath the hub instead of calling leaveSession, which
                // is the orderly way out.
                const auto ending = transport->close();
                co_await ending;
                into = true;
            }(leg, closed);
            // Running out of time is passed over here: the caller goes on to wait for the
            // lost-cast banner, and that wait fails if the carrier is still up.
            static_cast<void>(waitUntil([&] { return closed; }, stepLimit));
        }
    }

    // Made in the constructor's body, because it needs m_knownDevices, which is declared after it
    // and so initialized later.
    std::unique_ptr<ConnectivityHub> hub;

private:
    std::shared_ptr<SecureKnownDevicesStore> m_knownDevices;
    std::shared_ptr<SessionTransport> m_leg;
};

/// One run of the program in its theme: the cast screen, then the cast lost.
bool shootCast(const QDir &out, bool dark)
{
    const QString theme = dark ? u"dark"_s : u"light"_s;
    // The folder, the fakes and the window are declared before running. On an early return the
    // engine is thus destroyed first, while the things it points to still exist.
    QTemporaryDir data;
    FakeHost host;
    FakeWindowManagement windowManager;
    FakeDisplayList displays;
    QWidget window;
    window.setWindowTitle(u"Kestrovale"_s);
    window.resize(1280, 820);
    const EngineInit init{.endpoint = host.engineEnd(),
                          .plugins = {.displayList = &displays, .windowManager = &windowManager},
                          .window = &window,
                          .preferences = std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                              .file = data.filePath(u"preferences.json"_s)})};
    // The support, cache and assets folders lie under the temporary folder, and secrets are kept
    // in memory, so two runs do not share state through them.
    DependencyInputs inputs{.files = {},
                            .supportFolder = [&data] { return data.filePath(u"support"_s); },
                            .cacheFolder = [&data] { return data.filePath(u"cache"_s); },
                            .installNativeCapture = [](const QString &, const std::optional<QString> &) {},
                            .secrets = std::make_shared<MemorySecretStore>(),
                            .settleIdentity = {},
                            .deviceName = [] { return named(); },
                            .assetsFolder = data.filePath(u"assets"_s),
                            .manifestClient = std::make_shared<NoManifest>(),
                            .createModelHost = {},
                            .createDeviceProbe = [] { return std::make_unique<BareProbe>(); },
                            .debugLog = {},
                            .bindLan = webSocketLanHost(QHostAddress::LocalHost)};
    // The step for the exit only prints a line. Without it a failed start would call
    // QCoreApplication::exit; here the wait below runs out instead and the run returns false.
    std::unique_ptr<QObject> running = startMainEngine(
        init, std::make_shared<EngineScope>(),
        {.configureDependencies =
             [given = std::move(inputs)](AppEngine &engine) { return registerEverything(engine, given); },
         .exitProgram = [](int code) { say(u"the start failed with %1"_s.arg(code)); }});
    AppEngine *engine = nullptr;
    // The engine alone is not enough, since it exists while its services are still being
    // registered. runMainEngine makes the root widget last, so finding that means the start is
    // complete. The condition also sets the engine pointer used from here on.
    if (!waitUntil(
            [&] { return (engine = AppEngine::of(&window)) && window.findChild<KestrovaleDesktopApp *>(); },
            stepLimit)) {
        say(u"the main engine never started"_s);
        return false;
    }
    // Set after the root exists, so the theme changes through followState and its motion, which
    // the wait in shoot gives time to end.
    engine->services().get<DesktopAppState>().setDark(dark);
    window.show();
    // A cast to a reference throws when the type does not fit, so this run needs the real hub
    // behind the service.
    auto &computer = dynamic_cast<ConnectivityHub &>(engine->services().get<DesktopConnectivity>());
    // Pairing needs the host port and the cast needs the inbox port, so both have to be up before
    // the caster starts.
    if (!waitUntil([&] { return computer.isHosting() && computer.castInboxPort(); }, stepLimit)) {
        say(u"no hosting or no cast inbox"_s);
        return false;
    }

    bool ok = true;
    {
        Caster caster;
        if (!caster.pairWith(computer) || !caster.castTo(computer)) {
            say(u"the caster could not pair or cast"_s);
            return false;
        }
        CastScreen *screen = nullptr;
        const bool shown = waitUntil(
            [&] {
                // The top of the navigator is looked up afresh at each check. A cast screen counts
                // only once the words and the position have arrived, as otherwise the picture
                // could show it empty.
                screen = qobject_cast<CastScreen *>(engine->navigator().top());
                return screen && screen->model()->script().totalWords() > 0
                    && screen->model()->position() > 0;
            },
            stepLimit);
        if (!shown) {
            say(u"no cast screen with the caster's read"_s);
            return false;
        }
        ok = shoot(window, out.filePath(u"cast_screen_%1.png"_s.arg(theme))) && ok;

        caster.cut();
        // Waits for the hub's deadline and for the banner on the screen, so the picture is not
        // taken between the two.
        if (!waitUntil(
                [&] { return computer.castLostDeadline() && screen->overlay()->banner()->isVisible(); },
                stepLimit)) {
            say(u"the lost cast never showed"_s);
            return false;
        }
        // A few seconds of the countdown gone, as a viewer would see it.
        wait(2000);
        // shoot stands on the left of the condition, so this picture is taken even when the first
        // one could not be saved.
        ok = shoot(window, out.filePath(u"cast_lost_%1.png"_s.arg(theme))) && ok;
        // The computer leaves the session while the caster still exists; the caster goes at the
        // end of this block, before the engine is taken down.
        computer.leaveSession();
    }

    // What the start left running in the background ends before the folder goes.
    if (const auto presence = engine->services().find<SpeechPresenceModel>())
        presence->path().waitForFinished();
    resultOf(engine->preferences().apply({}));
    // The engine ends first, then the pool's running work is waited for, and a last short turn of
    // the event loop handles what they posted. The temporary folder is still there for all of it.
    running.reset();
    QThreadPool::globalInstance()->waitForDone();
    wait(100);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The exit code is 2 without an output folder, 1 when a run failed and 0 when both went well.
    if (argc < 2)
        return 2;
    // The folder has to exist already: saving a picture does not create it.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    // Both themes are run even if the first fails, because the call stands on the left of the
    // condition.
    for (const bool dark : {false, true})
        ok = shootCast(out, dark) && ok;
    return ok ? 0 : 1;
}
