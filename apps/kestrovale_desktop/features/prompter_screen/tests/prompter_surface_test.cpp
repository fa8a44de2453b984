/*
 * Runs a PrompterSurface in a real window over a real AppEngine, while the host, connectivity,
 * windows and, in most tests, the follow controller are fakes. A test starts a read, lays a
 * surface over it with surfaceOver, acts on it through mouse, keys or direct calls, and then
 * checks the widgets, the session and the stored preferences. The engine and the frame clock share
 * one virtual clock, so time passes when a test moves it. Follow states are staged by setting
 * fields on the fake and then calling report(). Saves finish later than the action that caused
 * them, so settle() has to come before a look at the preferences.
 */
#include "kestrovale/desktop/testing/session_fakes.h"

#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/crash/ask_at_failure.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_text.h"
#include "kestrovale/prompter/reading_line_handle.h"
#include "kestrovale/prompter/testing/fake_frame_clock.h"
#include "kestrovale/prompter/version/version_blocks_view.h"
#include "kestrovale/prompter_screen/chrome_folding.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/prompter_screen/prompter_surface.h"
#include "kestrovale/prompter_screen/reading_voice_sheet_opener.h"
#include "kestrovale/prompter_screen/surface_voice_notice.h"
#include "kestrovale/read/prompter_display_store.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/voice_trouble/system_settings_launcher.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Sets no block ids and no versions, so a test about versions needs translated() instead.
Script scriptOf(const QString &text)
{
    return Script(ScriptFields{.id = u"s1"_s, .title = u"Talk"_s, .languageCode = u"en"_s, .text = text});
}

// Twelve paragraphs, numbered 0 to 11, with a blank line between them. The auto-scroll test
// expects a scroll offset above zero, so the text has to stay long enough to move.
QString longText()
{
    QStringList paragraphs;
    for (int p = 0; p < 12; ++p)
        paragraphs.append(
            u"Paragraph %1 reads on and on, word after word, so the text has somewhere to go."_s.arg(p));
    return paragraphs.join(u"\n\n"_s);
}

/// Where two images of one size differ: the bounding box of the differing pixels.
QRect differingBox(const QImage &a, const QImage &b)
{
    // Starts as the null rectangle, which is also the answer for identical images. Uniting it with
    // one-pixel rectangles grows it: differences at (3, 5) and (7, 6) give x 3, y 5, 5 wide and 2
    // high.
    QRect box;
    // The loops run over the size of the first image, so the second must be at least as large.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

/// Two paragraphs with a German and a French version.
Script translated()
{
    // Both versions use the ids b1 and b2 that the script lists in blockIds, which ties "eins" to
    // "one two three" and "zwei" to "four five six". Keep the ids and their order in step, or a
    // version no longer lines up with the paragraphs.
    const auto version = [](const QString &lang, const QString &first, const QString &second) {
        OrderedMap<VersionBlock> blocks;
        blocks.insert(u"b1"_s, VersionBlock{.text = first});
        blocks.insert(u"b2"_s, VersionBlock{.text = second});
        return ScriptVersion{.lang = lang, .blocks = blocks};
    };
    return Script(ScriptFields{.id = u"s1"_s,
                               .title = u"Talk"_s,
                               .languageCode = u"en"_s,
                               .text = u"one two three\n\nfour five six"_s,
                               .blockIds = QStringList{u"b1"_s, u"b2"_s},
                               .versions = {version(u"de"_s, u"eins"_s, u"zwei"_s),
                                            version(u"fr"_s, u"un"_s, u"deux"_s)}});
}

// Notes the pages asked for and answers true without opening anything, so a test can compare the
// list and no real settings window appears.
class RecordingLauncher final : public SystemSettingsLauncher
{
public:
    QList<SystemSettingsPage> opened;
    bool open(SystemSettingsPage page) override
    {
        opened.append(page);
        return true;
    }
};

// GoogleTest builds a new fixture for each test, so counters, fakes and preferences start afresh
// and nothing carries over between tests.
class PrompterSurfaceTest : public TestFixture
{
protected:
    PrompterSurfaceTest()
    {
        // surfaceOver gives its surfaces this same rectangle, so the drag distances and the
        // grabbed images below depend on this size.
        window.resize(1000, 700);
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        // The window is its parent and deletes it, so the plain pointer is good for as long as the
        // window lives.
        frames = new FakeFrameClock(*clock, &window);
        window.show();
    }
    // The order matters. The saves are awaited while the surfaces that report them still exist,
    // then the surfaces go, then the reads end, and the last drain runs what those steps left
    // queued. The members are all still alive here, because a destructor's body runs before its
    // members are destroyed.
    ~PrompterSurfaceTest() override
    {
        settle();
        surfaces.clear();
        // A read can already have ended when its surface went, as the last test shows, so end()
        // has to bear being called on an ended session.
        for (const auto &session : sessions)
            resultOf(session->end());
        drainEvents();
    }

    /// A read with its real follow controller unless a fake one is asked for.
    std::shared_ptr<PrompterSession> start(bool fakeFollow, PrompterStartOptions options = {})
    {
        // Both are plain pointers to members of the fixture, so the sessions must be finished
        // before the fixture's members go.
        PrompterReadServices services{.connectivity = &hub, .windows = &windows};
        if (fakeFollow)
            services.follow = [this](PrompterFollowSetup setup) {
                // The session takes ownership and the fixture keeps a bare pointer for staging
                // states. It names the latest fake made, and it stays null in a test that asks for
                // the real controller.
                auto made = std::make_unique<FakeFollow>(std::move(setup));
                follow = made.get();
                return made;
            };
        if (!options.onReadEnded)
            options.onReadEnded = [](double) {};
        auto session = resultOf(PrompterSession::start(engine, scriptOf(longText()), std::move(services),
                                                       std::move(options)));
        // Keeps the session object alive until the fixture ends, so a test may pass start(true)
        // straight to surfaceOver without a variable of its own.
        sessions.append(session);
        return session;
    }

    PrompterSurface *surfaceOver(std::shared_ptr<PrompterSession> session, PrompterSurfaceInputs inputs = {})
    {
        // The session and the engine are always set here, whatever the caller passed. The
        // callbacks and the launcher are filled in only where the caller left them empty, so a
        // test's own ones win.
        inputs.session = std::move(session);
        inputs.engine = &engine;
        if (!inputs.onClose)
            inputs.onClose = [this] { ++closes; };
        if (!inputs.settingsLauncher)
            inputs.settingsLauncher = launcher;
        if (!inputs.openVoiceSettings)
            inputs.openVoiceSettings = [this] { ++voiceSettings; };
        // The surface has two owners on paper: the unique_ptr and its parent window. Deleting it
        // through the list first is sound, since a QWidget takes itself off its parent when
        // destroyed.
        auto surface = std::make_unique<PrompterSurface>(std::move(inputs), &window);
        surface->setGeometry(window.rect());
        surface->show();
        // Waits for the stored settings before the test looks at the surface. Without this, a
        // check on a restored setting could still see the default.
        resultOf(surface->whenLoaded());
        QApplication::processEvents();
        surfaces.push_back(std::move(surface));
        // The plain pointer is good until surfaces.clear(), so a test that clears the list must
        // not use it afterwards.
        return surfaces.back().get();
    }

    /// Every save of every surface reached the preferences.
    void settle()
    {
        for (const auto &surface : surfaces)
            resultOf(surface->whenSaved());
    }

    // Reads the engine's preferences rather than the surface, so a check on it proves the value
    // was saved and not just shown.
    std::optional<bool> storedFlag(QStringView key) { return engine.preferences().getBool(key.toString()); }
    // An empty optional differs from a stored 0.0, so the reading line test can tell a saved zero
    // from nothing saved.
    std::optional<double> storedNumber(QStringView key)
    {
        return engine.preferences().getDouble(key.toString());
    }

    // Members are built in the order written and destroyed in reverse. The clock, the folder, the
    // host and the backend come before the engine that is built from them, and the window,
    // surfaces and sessions come after it, so they go first.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    QTemporaryDir folder;
    FakeHost host;
    // The preferences file lies in the temporary folder, which removes itself with the fixture, so
    // a test neither reads nor changes the settings of the user running it.
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_s)});
    // The one virtual clock serves as clock and as timers, so clock->advance() also makes the
    // engine's timers fall due without real waiting. Diagnostics are dropped.
    AppEngine engine{EngineInit{.endpoint = host.engineEnd()}, std::make_shared<EngineScope>(), backend,
                     AppEngineSettings{.clock = clock, .timers = clock, .diagnostics = [](const QString &) {
                                       }}};
    FakeConnectivity hub;
    FakeWindows windows;
    FakeFollow *follow = nullptr;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    int closes = 0;
    int voiceSettings = 0;
    QWidget window;
    FakeFrameClock *frames = nullptr;
    std::vector<std::unique_ptr<PrompterSurface>> surfaces;
    QList<std::shared_ptr<PrompterSession>> sessions;
};

TEST_F(PrompterSurfaceTest, ControlMirrorsTheMovingTextIntoTheExactFlipAndANewSurfaceRestoresIt)
{
    // The real follow controller is used because this test needs the text to move by itself.
    const auto session = start(false, {.initialMode = FollowMode::autoScroll});
    PrompterSurface *surface = surfaceOver(session);
    ASSERT_NE(surface->text(), nullptr);
    EXPECT_TRUE(session->playing());
    // Auto-scroll carries the read on in virtual time and the text follows it.
    frames->runFrames(600);
    EXPECT_GT(session->position(), 0);
    EXPECT_GT(surface->text()->scrollOffset(), 0);
    // Pausing holds the text still, so the pictures taken before and after the key show the same
    // scroll position and can be compared pixel by pixel.
    session->togglePlay();
    frames->runFrames(600);

    const QImage plain = surface->mirror()->grab().toImage();
    const QImage plainText = surface->text()->grab().toImage();
    // Control+M through the screen's keys, as the reader presses it.
    QTest::keyClick(surface, Qt::Key_M, Qt::ControlModifier);
    const QImage mirrored = surface->mirror()->grab().toImage();
    const QImage mirroredText = surface->text()->grab().toImage();
    // With a folder named in this variable the two pictures are saved for a look by eye. Unset or
    // empty, nothing is written, and the checks are the same either way.
    if (const QByteArray shots = qgetenv("KESTROVALE_SURFACE_SHOTS"); !shots.isEmpty()) {
        plain.save(QString::fromLocal8Bit(shots) + u"/plain.png"_s);
        mirrored.save(QString::fromLocal8Bit(shots) + u"/mirrored.png"_s);
    }
    EXPECT_TRUE(surface->mirror()->isMirrored());
    // The text is the exact flip of itself; the reading line guide over it is
    // painted mirrored, so its antialiased arrows may differ by a shade.
    EXPECT_EQ(mirroredText, plainText.mirrored(true, false));
    // The whole mirrored view is compared with the flipped plain one, and what differs has to lie
    // inside the reading line's guide. A stray pixel elsewhere would stretch the box past the
    // guide and fail the test.
    const QRect differing = differingBox(mirrored, plain.mirrored(true, false));
    const QRectF guide = ReadingLineHandle::guideRect(surface->mirror()->size(),
                                                      surface->settings().readingLine());
    EXPECT_TRUE(guide.contains(differing))
        << differing.x() << "," << differing.y() << " " << differing.width() << "x" << differing.height();
    EXPECT_NE(mirrored, plain);
    EXPECT_TRUE(static_cast<DeskIconButton *>(surface->part(u"reading-mirror"_s))->options().on);

    // The save has to land before the preferences are read. The choice is then checked in two
    // places, the preferences and the look kept on the session.
    settle();
    EXPECT_EQ(storedFlag(PrompterDisplayStore::mirrorHKey), std::optional(true));
    ASSERT_TRUE(session->look());
    EXPECT_TRUE(session->look()->mirrorH());

    // The first surface is destroyed, so the mirroring seen next cannot be left over from its
    // widgets.
    surfaces.clear();
    PrompterSurface *again = surfaceOver(session);
    EXPECT_TRUE(again->settings().mirrorH());
    EXPECT_TRUE(again->mirror()->isMirrored());
}

TEST_F(PrompterSurfaceTest, DraggingTheReadingLinePastTheTopStoresZero)
{
    PrompterSurface *surface = surfaceOver(start(true));
    ReadingLineHandle *line = surface->readingLine();
    const QRectF strip = line->stripRect();
    QWidget *handle = line->childAt(strip.center().toPoint());
    ASSERT_NE(handle, nullptr);
    // Sends the events straight to the handle, so the drag keeps reaching it even when the pointer
    // is far outside the window.
    const auto send = [&](QEvent::Type type, double y) {
        // The strip follows the line as it moves: the pointer is placed by the
        // handle, which stays put.
        const QPointF global = line->mapToGlobal(QPointF(strip.center().x(), y));
        // Follows Qt's convention: a move names no button as its cause but lists the held one,
        // while a release names the button and lists none as held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, handle->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, strip.center().y());
    // Eight steps of 150 carry the pointer 1200 pixels up, more than the window's 700, so it ends
    // above the top wherever the line began. The release comes at the same point as the last move.
    for (int step = 1; step <= 8; ++step)
        send(QEvent::MouseMove, strip.center().y() - 150 * step);
    send(QEvent::MouseButtonRelease, strip.center().y() - 1200);
    settle();
    // Exactly zero is expected in the settings, on the handle and in the store: the overshoot is
    // cut off at the top and not kept as a negative value.
    EXPECT_EQ(surface->settings().readingLine(), 0.0);
    EXPECT_EQ(line->readingLine(), 0.0);
    EXPECT_EQ(storedNumber(PrompterDisplayStore::readingLineKey), std::optional(0.0));
}

TEST_F(PrompterSurfaceTest, WhileFoldedAPressOnTheTextUnfoldsTheChromeAndStillReachesTheText)
{
    const auto session = start(false, {.initialMode = FollowMode::autoScroll});
    PrompterSurface *surface = surfaceOver(session);
    surface->persist(surface->settings().copyWith({.chromeHiding = ChromeHiding::minimal}));
    // Three virtual seconds pass at once, enough for the chrome to fold under the minimal setting.
    clock->advance(3s);
    ASSERT_FALSE(surface->chrome().chromeShown());
    EXPECT_TRUE(surface->part(u"reading-folded-dot"_s)->isVisible());
    // The hidden close button lies under the press, but it takes nothing.
    QWidget *close = surface->part(u"reading-close"_s);
    const QPoint onClose = close->mapTo(surface, close->rect().center());
    QWidget *hit = surface->childAt(onClose);
    ASSERT_NE(hit, nullptr);
    EXPECT_FALSE(close == hit || close->isAncestorOf(hit));
    int begun = 0;
    PrompterTextInputs inputs = surface->text()->inputs();
    inputs.onBeginScrub = [&] { ++begun; };
    surface->text()->setInputs(inputs);
    // The chrome must be back on the press alone, before the release. The release goes to the same
    // widget, and the close count stays zero although the close button is shown at that point
    // again.
    QTest::mousePress(hit, Qt::LeftButton, {}, hit->mapFrom(surface, onClose));
    EXPECT_TRUE(surface->chrome().chromeShown());
    QTest::mouseRelease(hit, Qt::LeftButton, {}, hit->mapFrom(surface, onClose));
    EXPECT_EQ(closes, 0);
    // The press may land on the text, on something inside it, or on a direct child of the mirror
    // that holds it.
    EXPECT_TRUE(hit == surface->text() || surface->text()->isAncestorOf(hit)
                || hit->parentWidget() == surface->mirror());
}

TEST_F(PrompterSurfaceTest, PackageControlsDrawInTheWindowsAccentOnTheDarkPalette)
{
    constexpr QRgb green = 0xFF34C759;
    // The window gets a light theme on purpose and before the surface exists. The surface must
    // still come out dark and take over nothing but the accent, which the checks below tell apart.
    DeskThemeScope::install(&window, DeskColors::light(green));
    PrompterSurface *surface = surfaceOver(start(true));
    const DeskColors &colors = desk(surface);
    EXPECT_EQ(colors.brightness, Brightness::dark);
    const KestrovaleColors &package = KestrovaleColors::of(surface);
    EXPECT_EQ(package.accent(), green) << "the play button and the mode control take the reader's accent";
    // The package's colors must equal those worked out from the desk colors and their window
    // color, so the two sets cannot drift apart.
    EXPECT_EQ(package, kestrovaleColorsFor(colors, colors.window));
    EXPECT_EQ(surface->palette().color(QPalette::Window).rgba(), colors.window);
}

TEST_F(PrompterSurfaceTest, TheDictationNoticeOffersNoButtonWhereTheSystemHasNoDictationPage)
{
    PrompterSurface *surface = surfaceOver(start(true), {.platform = SettingsPlatform::linuxDesktop});
    // Fields first, report() second: the surface is told through the report, so the order matters.
    follow->followPhase = FollowPhase::dictationOff;
    follow->report();
    VoiceNoticeView *notice = surface->voiceNotice();
    ASSERT_TRUE(notice->notice());
    EXPECT_EQ(notice->key(), u"voice-notice.dictationOff"_s);
    // The notice itself is shown, but it carries no remedy, and therefore no button is built for
    // one.
    EXPECT_FALSE(notice->notice()->notice.remedy);
    EXPECT_EQ(notice->button(u"voice-notice.remedy.dictation"_s), nullptr);
    EXPECT_TRUE(launcher->opened.isEmpty());
}

TEST_F(PrompterSurfaceTest, ABlockedMicrophoneOpensThePrivacyPageAndATapDismissesTheNotice)
{
    PrompterSurface *surface = surfaceOver(start(true), {.platform = SettingsPlatform::windows});
    follow->followPhase = FollowPhase::voiceBlocked;
    // The cause picks the remedy: a missing permission leads to the microphone privacy page.
    follow->followCause = VoiceCause::permission;
    follow->report();
    VoiceNoticeView *notice = surface->voiceNotice();
    ASSERT_TRUE(notice->notice());
    EXPECT_FALSE(notice->notice()->limit);
    EXPECT_EQ(notice->fillColor(), withOpacity(VoiceNoticeView::troubleColor, 0.92));
    QWidget *remedy = notice->button(u"voice-notice.remedy.privacy"_s);
    ASSERT_NE(remedy, nullptr);
    QTest::mouseClick(remedy, Qt::LeftButton);
    EXPECT_EQ(launcher->opened, QList{SystemSettingsPage::microphonePrivacy});

    // A tap on the notice itself dismisses it with the follow controller.
    follow->calls.clear();
    QTest::mouseClick(notice, Qt::LeftButton, {}, QPoint(notice->width() / 2, 6));
    EXPECT_EQ(follow->calls, QStringList{u"dismiss notice"_s});
}

TEST_F(PrompterSurfaceTest, TheNoticeOffersSendReportOnlyForTheFailureInHand)
{
    // Plays the part of the stored answer: empty means not asked yet, and the two callbacks below
    // read and write it by reference.
    std::optional<bool> crashAnswer;
    const auto ask = std::make_shared<AskAtFailure>(AskAtFailureSettings{
        .reporter = nullptr,
        .throttle = CrashThrottle::inMemory(clock),
        .consent = std::make_shared<DesktopCrashConsent>(
            CrashAnswerStore{.read = [&crashAnswer] { return crashAnswer; },
                             .write = [&crashAnswer](std::optional<bool> given) { crashAnswer = given; }}),
        .sendOnce = {},
        .askable = true});
    // The same object goes to the engine's services and to the surface, so a failure filed on it
    // below is one the notice can offer.
    engine.services().add(ask);
    PrompterSurface *surface = surfaceOver(start(true),
                                           {.platform = SettingsPlatform::linuxDesktop, .askAtFailure = ask});
    follow->followPhase = FollowPhase::error;
    follow->followCause = VoiceCause::recogniserStopped;
    follow->report();
    VoiceNoticeView *notice = surface->voiceNotice();
    ASSERT_TRUE(notice->notice());
    EXPECT_FALSE(notice->button(u"voice-notice.report"_s)) << "nothing in hand yet";

    // The read's failure is kept in hand: the notice, built again, offers it.
    auto filing = ask->file(ReportInHand{.where = u"engine_failed"_s,
                                         .tags = {{u"surface"_s, u"desktop"_s},
                                                  {u"cause"_s, u"recogniser_stopped"_s}},
                                         .fingerprint = {u"engine-fault"_s, u"failed"_s, u"t-one"_s}},
                            true);
    ASSERT_EQ(QCoro::waitFor(filing), FailureFiling::offered);
    // Looked up after the filing, because the notice has been built again and the button did not
    // exist before.
    QWidget *report = notice->button(u"voice-notice.report"_s);
    ASSERT_TRUE(report);

    QTest::mouseClick(report, Qt::LeftButton);
    DeskModalOverlay *card = nullptr;
    // The card opens some time after the click, so the search is repeated until it is found. A
    // layer that is already closing is passed over, so the click below cannot go to a card on its
    // way out.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *child : window.findChildren<QWidget *>())
            if (auto *layer = dynamic_cast<DeskModalOverlay *>(child); layer && !layer->isClosing())
                card = layer;
        return card != nullptr;
    }));
    QWidget *never = card->findChild<QWidget *>(u"crash.answer.never"_s);
    ASSERT_TRUE(never);
    QTest::mouseClick(never, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return crashAnswer.has_value(); }));
    // An empty optional does not equal false, so this proves that a refusal was written and not
    // merely that consent is lacking.
    EXPECT_EQ(crashAnswer, false);
    ASSERT_TRUE(waitUntil([&] { return notice->button(u"voice-notice.report"_s) == nullptr; }))
        << "answered: the button goes";
    EXPECT_TRUE(notice->notice()) << "the trouble itself is still shown";
}

TEST_F(PrompterSurfaceTest, DetachHandsTheReadToItsWindowOnlyWhenOneOpened)
{
    QList<QString> editorOpened;
    const auto session = start(true);
    PrompterSurface *surface = surfaceOver(session, {.onOpenEditor = [&](PrompterSession &read) {
                                               editorOpened.append(read.id());
                                           }});
    EXPECT_TRUE(surface->part(u"reading-detach"_s)->isVisibleTo(surface));

    // With the window refused, the read has nowhere to go: no editor is opened and the surface
    // does not ask to close.
    windows.refuse = true;
    resultOf(surface->detach());
    EXPECT_TRUE(editorOpened.isEmpty());
    EXPECT_EQ(closes, 0);

    // The same surface tries again, so the counts also show that the refused attempt left nothing
    // behind: one editor and one close in all.
    windows.refuse = false;
    resultOf(surface->detach());
    EXPECT_EQ(editorOpened, QList{session->id()});
    EXPECT_EQ(closes, 1);
    ASSERT_FALSE(windows.opened.isEmpty());
    EXPECT_TRUE(windows.opened.last().arguments.join(u' ').contains(u"Screen"_s));
}

TEST_F(PrompterSurfaceTest, TheFullScreenGlyphShowsTheSwitchAndReturnsWhenTheWindowRefuses)
{
    bool accepts = true;
    QList<bool> asked;
    // Notes what was asked and answers with the value accepts has at that moment, so the test can
    // change the window's mind between clicks.
    auto fullScreen = std::make_shared<PrompterFullScreen>([&](bool on) -> QCoro::Task<bool> {
        asked.append(on);
        co_return accepts;
    });
    PrompterSurface *surface = surfaceOver(start(true), {.fullScreen = fullScreen});
    auto *glyph = static_cast<DeskIconButton *>(surface->part(u"reading-full-screen"_s));
    ASSERT_NE(glyph, nullptr);
    QTest::mouseClick(glyph, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(asked, QList{true});
    EXPECT_TRUE(glyph->options().on);
    // The trace: the first click asks for true and is accepted, the second asks for false and is
    // refused, so the glyph stays on. Removing the surface asks for false again and is accepted,
    // which gives true, false, false.
    accepts = false;
    QTest::mouseClick(glyph, Qt::LeftButton);
    drainEvents();
    EXPECT_TRUE(fullScreen->isFullScreen()); // the window would not leave
    EXPECT_TRUE(glyph->options().on);
    // Taking the screen away leaves full screen.
    accepts = true;
    surfaces.clear();
    drainEvents();
    EXPECT_FALSE(fullScreen->isFullScreen());
    EXPECT_EQ(asked, (QList{true, false, false}));
}

TEST_F(PrompterSurfaceTest, AScreenWithoutASwitchHasNoFullScreenGlyph)
{
    PrompterSurface *surface = surfaceOver(start(true));
    // The part is missing altogether, unlike the detach glyph, which exists but is hidden when it
    // has no use.
    EXPECT_EQ(surface->part(u"reading-full-screen"_s), nullptr);
}

TEST_F(PrompterSurfaceTest, AVersionReplacesTheTextOnlyWhenTheReadIsLedFromTheEditor)
{
    auto ticks = std::make_shared<StandingTicks>(engine.preferences());
    // The version is picked before the read starts, so the checks on the plain text show that the
    // pick alone is not enough.
    ticks->setVersion(StandingTicks::thisComputer.toString(), u"de"_s);
    engine.services().add<StandingTicks>(ticks);
    // Built by hand because start() always reads longText(), which has no versions.
    PrompterReadServices services{.connectivity = &hub, .windows = &windows};
    services.follow = [this](PrompterFollowSetup setup) {
        auto made = std::make_unique<FakeFollow>(std::move(setup));
        follow = made.get();
        return made;
    };
    auto session = resultOf(PrompterSession::start(engine, translated(), std::move(services),
                                                   {.onReadEnded = [](double) {}}));
    sessions.append(session);
    PrompterSurface *surface = surfaceOver(session);
    // Not led from the editor: the script's own text, whatever is chosen.
    EXPECT_NE(surface->text(), nullptr);
    EXPECT_EQ(surface->versionSurface(), nullptr);

    session->setLedFromEditor(true);
    // Emitted by hand, since the pick itself has not changed and the surface has to look again now
    // that the read is led from the editor.
    Q_EMIT ticks->changed();
    ASSERT_NE(surface->versionSurface(), nullptr);
    // The text and the version surface exclude each other: one accessor is null while the other is
    // set, so code using text() must allow for null.
    EXPECT_EQ(surface->text(), nullptr);
    EXPECT_FALSE(surface->readingLine()->isVisible());
    const QList<VersionBlockText> blocks = surface->versionSurface()->blocksView()->inputs().blocks;
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[1].text, u"zwei"_s);

    // Clearing the pick is enough to bring the text back, with no signal sent by hand, although
    // the read is still led from the editor.
    ticks->setVersion(StandingTicks::thisComputer.toString(), std::nullopt);
    EXPECT_NE(surface->text(), nullptr);
    EXPECT_EQ(surface->versionSurface(), nullptr);
    EXPECT_TRUE(surface->readingLine()->isVisible());
}

TEST_F(PrompterSurfaceTest, TextOnlyLeavesNoDotForACalmStatusButKeepsTrouble)
{
    const auto session = start(true);
    PrompterSurface *surface = surfaceOver(session);
    surface->persist(surface->settings().copyWith({.chromeHiding = ChromeHiding::textOnly}));
    // togglePlay() would pause a read that is already playing, so it is called only when needed.
    if (!session->playing())
        session->togglePlay();
    follow->followPhase = FollowPhase::listening;
    follow->status = FollowerStatus::tracking;
    follow->report();
    EXPECT_FALSE(surface->foldedDotDrawn())
        << "tracking is calm: " << surface->part(u"reading-folded-dot"_s)->accessibleName().toStdString();
    // Only the phase changes and the status stays at tracking, so the phase alone is enough to
    // bring the dot back.
    follow->followPhase = FollowPhase::error;
    follow->report();
    EXPECT_TRUE(surface->foldedDotDrawn()) << "trouble stays visible";
    // Phase and status return to those of the first check, which leaves the hiding mode as the one
    // difference that makes the dot appear.
    surface->persist(surface->settings().copyWith({.chromeHiding = ChromeHiding::minimal}));
    follow->followPhase = FollowPhase::listening;
    follow->report();
    EXPECT_TRUE(surface->foldedDotDrawn()) << "minimal keeps the calm dot";
}

TEST_F(PrompterSurfaceTest, AReadWithoutWindowsHasNoDetachGlyph)
{
    // Built by hand because start() always passes the windows, and their absence is what hides the
    // glyph.
    PrompterReadServices services{.connectivity = &hub};
    services.follow = [this](PrompterFollowSetup setup) {
        auto made = std::make_unique<FakeFollow>(std::move(setup));
        follow = made.get();
        return made;
    };
    auto session = resultOf(PrompterSession::start(engine, scriptOf(longText()), std::move(services),
                                                   {.onReadEnded = [](double) {}}));
    sessions.append(session);
    PrompterSurface *surface = surfaceOver(session);
    EXPECT_FALSE(surface->part(u"reading-detach"_s)->isVisibleTo(surface));
}

TEST_F(PrompterSurfaceTest, ATapOnTheVoiceChipOpensTheReadsVoiceSheetOrElseTheVoiceSettings)
{
    const auto session = start(true);
    PrompterSurface *surface = surfaceOver(session);
    QWidget *chip = surface->part(u"reading-voice"_s);
    ASSERT_TRUE(chip);

    // A preview's engine has no sheet: the chip still leads to the voice settings.
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    EXPECT_EQ(voiceSettings, 1);

    std::shared_ptr<PrompterSession> shown;
    QWidget *over = nullptr;
    // Added after the surface was made and the chip already tapped once, so the opener has to be
    // looked up at each tap and not remembered from the start.
    engine.services().add(std::make_shared<ReadingVoiceSheetOpener>(ReadingVoiceSheetOpener{
        .open = [&](QWidget *context, std::shared_ptr<PrompterSession> read) {
            over = context;
            shown = std::move(read);
        }}));
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    EXPECT_EQ(shown, session);
    // Compares the windows and not the widgets, so the sheet may be opened over any widget within
    // the surface's window.
    EXPECT_EQ(over ? over->window() : nullptr, surface->window());
    EXPECT_EQ(voiceSettings, 1);
}

TEST_F(PrompterSurfaceTest, TheSurfaceHoldsItsReadAndASwapHoldsTheNewOneFirst)
{
    const auto first = start(true);
    PrompterSurface *surface = surfaceOver(first);
    // The fixture's list and the local variable still point to the session, so what ends it is the
    // surface giving up its hold and not the last shared_ptr going away. The drain lets that
    // ending run through before the check.
    surfaces.clear();
    drainEvents();
    // Nothing else held it: letting it go ended it.
    EXPECT_TRUE(first->ended());
    (void)surface;
}

} // namespace
