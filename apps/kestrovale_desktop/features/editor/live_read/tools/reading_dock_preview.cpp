// The reading dock under a stand-in document, over a real read led from the
// editor, for looking at by eye and for screenshots:
//
//   kestrovale_reading_dock_preview FOLDER
//       writes into FOLDER, each in the light and the dark app theme:
//       reading-dock-follow-{light,dark}.png: a read following the voice
//         whose microphone hears nothing (the follow notice with its capture
//         line and remedy);
//       reading-dock-source-{light,dark}.png: a read in auto-scroll while a
//         linked device stopped listening (the voice-source notice);
//       then ends (run on a real X server by testing/screenshot_test.sh).
#include "kestrovale/editor_live_read/prompter_live_read_session.h"
#include "kestrovale/editor_live_read/reading_dock.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/testing/fake_live_read.h"

#include "kestrovale/design/theme/application_font.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop/testing/session_fakes.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/read/prompter_session.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTimer>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kestrovale;

namespace {

// Stages each reading dock on fakes, one after another, and saves a grab of its window. `main`
// builds the engine and queues `run` on the event loop; `run` awaits `shoot` for each `Shot`, so
// one window is open at a time. Within `shoot` the order matters: the session comes first, then
// the view over it, the signal bound to view and voice, and last the dock that reads the signal. A
// failed save travels back through the shared `failed` flag and becomes the exit code.
struct Shot {
    QString file;
    bool dark = false;
    bool voiceSource = false;
};

Script sampleScript(const QString &id)
{
    return Script(
        ScriptFields{.id = id,
                     .title = u"Evening news"_s,
                     .languageCode = u"en"_s,
                     .text = u"Good evening, and welcome to the studio.\n\nTonight we look at how a small "
                             u"town learned to listen to its river again."_s});
}

/// The window of one shot: a stand-in for the document over the dock.
struct ShotWindow {
    // Members are destroyed from the bottom up, so the view goes before the session it refers to.
    // The window would go last, after the signal its dock refers to, which is why `shoot` resets
    // it by hand.
    std::unique_ptr<QWidget> window;
    // Borrowed: ownership goes to whoever called the factory. Stays null when no follow was made.
    testing::FakeFollow *follow = nullptr;
    std::shared_ptr<PrompterSession> read;
    std::unique_ptr<PrompterLiveReadSession> view;
    std::unique_ptr<testing::FakeLiveVoiceSource> voice;
    std::unique_ptr<LiveReadingSignal> signal;
};

QCoro::Task<void> shoot(AppEngine &engine, Shot shot, const QDir &folder, int index, bool &failed)
{
    ShotWindow shown;
    // Capturing `shown` by reference holds across the awaits because it lives in this coroutine's
    // frame.
    PrompterReadServices services{.follow = [&shown](PrompterFollowSetup setup) {
        auto made = std::make_unique<testing::FakeFollow>(std::move(setup));
        shown.follow = made.get();
        return made;
    }};
    const FollowMode mode = shot.voiceSource ? FollowMode::autoScroll : FollowMode::rirurOzari;
    const auto starting = PrompterSession::start(
        engine, sampleScript(u"preview-%1"_s.arg(index)), services,
        {.initialMode = mode, .onReadEnded = [](double) {}, .startPaused = true});
    shown.read = co_await starting;
    shown.read->setLedFromEditor(true);
    if (shown.follow && !shot.voiceSource) {
        // Listening, but the microphone gives only silence.
        shown.follow->running = true;
        shown.follow->followPhase = FollowPhase::listening;
        shown.follow->nothingHeard = u"Monitor of Built-in Audio Analog Stereo"_s;
        shown.follow->report();
    }

    shown.view = std::make_unique<PrompterLiveReadSession>(*shown.read);
    shown.voice = std::make_unique<testing::FakeLiveVoiceSource>();
    if (shot.voiceSource) {
        shown.voice->trouble = u"studio-mac"_s;
        shown.voice->cause = VoiceCause::microphoneBusy;
    }
    shown.signal = std::make_unique<LiveReadingSignal>(engine.sharedTimers());
    // Answers the same name for any device id, so "studio-mac" is shown as "Studio Mac".
    shown.signal->deviceName = [](const QString &) -> std::optional<QString> { return u"Studio Mac"_s; };
    shown.signal->setVoice(shown.voice.get());
    shown.signal->bind(1, shown.view.get());

    shown.window = std::make_unique<QWidget>();
    QWidget &window = *shown.window;
    window.setWindowTitle(u"Kestrovale"_s);
    DeskThemeScope::install(&window, shot.dark ? DeskColors::dark() : DeskColors::light());
    installPackageColors(&window);
    l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *page = new QVBoxLayout;
    page->setContentsMargins(48, 40, 48, 40);
    // The same text that the session reads; the id plays no part here.
    auto *document = new QLabel(sampleScript({}).text(), &window);
    document->setWordWrap(true);
    document->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QFont body = document->font();
    body.setPointSizeF(15);
    document->setFont(body);
    page->addWidget(document);
    // Stretch 1 against the dock's 0 gives the page the spare height and keeps the dock at the
    // bottom edge.
    column->addLayout(page, 1);
    column->addWidget(new ReadingDock(*shown.signal, &window));
    window.resize(1100, 520);
    window.move(0, 0);
    window.show();

    // `show()` alone does not paint: the event loop has to run before there is anything to grab,
    // and this wait lets it.
    QTimer settle;
    settle.setSingleShot(true);
    settle.start(900ms);
    co_await qCoro(settle).waitForTimeout();
    // Also false when the folder does not exist, since saving does not create it. The flag stays
    // set while the remaining shots are still taken.
    if (!window.screen()->grabWindow(window.winId()).save(folder.filePath(shot.file)))
        failed = true;
    shown.window.reset();
    const auto ending = shown.read->end();
    co_await ending;
}

// `folder` is taken by value so that the frame owns it; `shoot` holds references to it and to
// `failed` while suspended.
QCoro::Task<void> run(AppEngine &engine, QDir folder)
{
    const Shot shots[] = {
        {u"reading-dock-follow-light.png"_s, false, false},
        {u"reading-dock-follow-dark.png"_s, true, false},
        {u"reading-dock-source-light.png"_s, false, true},
        {u"reading-dock-source-dark.png"_s, true, true},
    };
    bool failed = false;
    int index = 0;
    for (const Shot &shot : shots) {
        const auto shooting = shoot(engine, shot, folder, index++, failed);
        co_await shooting;
    }
    QCoreApplication::exit(failed ? 1 : 0);
}

} // namespace

int main(int argc, char **argv)
{
    // Takes Qt's own options out of `argc` and `argv`: with `-platform xcb FOLDER`, `argc` drops
    // from 4 to 2 and `argv[1]` is the folder.
    QApplication app(argc, argv);
    installApplicationFont();
    if (argc < 2)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Declared before the engine, so the folder holding its preferences file is removed only after
    // the engine is gone.
    QTemporaryDir preferences;
    testing::FakeHost host;
    AppEngine engine(EngineInit{.endpoint = host.engineEnd()}, std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = preferences.filePath(u"preferences.json"_s)}));
    // Queued so that `run` starts inside `exec()`; an `exit()` called before the loop runs would
    // have no effect.
    QTimer::singleShot(0, &app, [&engine, folder] { detach(run(engine, folder), u"[preview] shots"_s); });
    return app.exec();
}
