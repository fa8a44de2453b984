#include "kestrovale/desktop/testing/session_fakes.h"
#include "kestrovale/desktop/testing/test_engine.h"

#include "kestrovale/analytics/read_end_notes.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/prompter/reading_line.h"
#include "kestrovale/prompter/script_wire.h"
#include "kestrovale/read/prompter_session.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// Counts a signal's emissions.
struct Emissions {
    template <typename Sender, typename Signal>
    Emissions(Sender *sender, Signal signal)
        : connection(QObject::connect(sender, signal, [this] { ++seen; }))
    {
    }
    ~Emissions() { QObject::disconnect(connection); }
    int count() const { return seen; }
    void clear() { seen = 0; }
    int seen = 0;
    QMetaObject::Connection connection;
};

/// Whether the task ends with an exception.
bool throws(QCoro::Task<std::optional<QString>> task)
{
    bool thrown = false;
    auto run = [](QCoro::Task<std::optional<QString>> inner, bool &into) -> QCoro::Task<void> {
        try {
            co_await inner;
        } catch (const std::exception &) {
            into = true;
        }
    };
    resultOf(run(std::move(task), thrown));
    return thrown;
}

Script scriptOf(const QString &text, QString id = u"s1"_s, QString title = u"Talk"_s)
{
    return Script(
        ScriptFields{.id = std::move(id), .title = std::move(title), .languageCode = u"en"_s, .text = text});
}

/// Ten words in three paragraphs: starts 0, 4, 7.
const QString tenWords = u"one two three four\n\nfive six seven\n\neight nine ten"_s;

class PrompterSessionTest : public TestFixture
{
protected:
    ~PrompterSessionTest() override
    {
        for (const auto &session : sessions)
            resultOf(session->end());
        drainEvents();
    }

    PrompterReadServices services(bool withHub = true, bool withWindows = true)
    {
        return {.connectivity = withHub ? &hub : nullptr,
                .windows = withWindows ? &windows : nullptr,
                .follow =
                    [this](PrompterFollowSetup setup) {
                        auto made = std::make_unique<FakeFollow>(std::move(setup));
                        follow = made.get();
                        return made;
                    },
                .onReadReport = [this](const ReadEndReport &report) { reports.append(report); }};
    }

    std::shared_ptr<PrompterSession> start(const Script &script, PrompterStartOptions options = {},
                                           std::optional<PrompterReadServices> given = std::nullopt)
    {
        if (!options.onReadEnded)
            options.onReadEnded = [this](double fraction) { fractions.append(fraction); };
        auto session = resultOf(PrompterSession::start(test.engine, script, given ? *given : services(),
                                                       options));
        sessions.append(session);
        return session;
    }

    std::shared_ptr<PrompterSession> startPaused(const Script &script, PrompterStartOptions options = {})
    {
        options.startPaused = true;
        return start(script, options);
    }

    TestEngine test;
    FakeConnectivity hub;
    FakeWindows windows;
    FakeFollow *follow = nullptr;
    QList<double> fractions;
    QList<ReadEndReport> reports;
    QList<std::shared_ptr<PrompterSession>> sessions;
};

TEST_F(PrompterSessionTest, StartMakesTheReadCurrentAndNumbersItsId)
{
    Emissions reads(&test.engine.scope(), &EngineScope::readsChanged);
    const auto session = startPaused(scriptOf(tenWords));
    EXPECT_EQ(PrompterSession::current(test.engine), session.get());
    EXPECT_EQ(reads.count(), 1);
    EXPECT_TRUE(session->id().startsWith(u"prompter:s1:"_s));
    EXPECT_TRUE(PrompterSession::isScriptBeingRead(test.engine, u"s1"_s));
    EXPECT_FALSE(PrompterSession::isScriptBeingRead(test.engine, u"s2"_s));
    EXPECT_FALSE(session->playing());
    EXPECT_TRUE(test.engine.scope().heldReadActivities().contains(session->id()));

    resultOf(session->end());
    EXPECT_EQ(PrompterSession::current(test.engine), nullptr);
    EXPECT_FALSE(test.engine.scope().heldReadActivities().contains(session->id()));
    EXPECT_FALSE(PrompterSession::isScriptBeingRead(test.engine, u"s1"_s));
}

TEST_F(PrompterSessionTest, TheSameScriptReusesTheReadAndAnotherEndsItFirst)
{
    const auto first = startPaused(scriptOf(tenWords));
    first->seekTo(5);
    const auto again = startPaused(scriptOf(tenWords), {.presentTargets = {u"phone"_s}});
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->position(), 5);
    EXPECT_EQ(first->presentTargets(), QStringList{u"phone"_s});

    const auto other = startPaused(scriptOf(u"other text"_s, u"s2"_s));
    EXPECT_NE(other, first);
    EXPECT_TRUE(first->ended());
    EXPECT_EQ(PrompterSession::current(test.engine), other.get());
    const QString firstNumber = first->id().section(u':', 2);
    EXPECT_EQ(other->id(), u"prompter:s2:"_s + QString::number(firstNumber.toLongLong() + 1));
}

TEST_F(PrompterSessionTest, TheStartParagraphCountsNonEmptyScriptParagraphs)
{
    // Script paragraphs: "one two", a cue mark alone (no text), "three", "four five".
    const Script script = scriptOf(u"one two\n\n##>1\n\nthree\n\nfour five"_s);
    ASSERT_EQ(script.paragraphs().size(), 4);
    struct Row {
        int startParagraph;
        int expected;
    };
    for (const Row row : {Row{0, 0}, Row{-3, 0}, Row{1, 2}, Row{2, 2}, Row{3, 3}, Row{4, 5}, Row{9, 5}}) {
        const auto session = startPaused(script, {.startParagraph = row.startParagraph});
        EXPECT_EQ(session->position(), row.expected) << row.startParagraph;
        resultOf(session->end());
    }
}

TEST_F(PrompterSessionTest, PositionsStayWithinTheWords)
{
    const auto session = startPaused(scriptOf(tenWords));
    session->seekTo(-5);
    EXPECT_EQ(session->position(), 0);
    session->seekTo(40);
    EXPECT_EQ(session->position(), 9);
    session->seekWords(-PrompterSession::wordStep);
    EXPECT_EQ(session->position(), 1);
    session->seekWords(-PrompterSession::wordStep);
    EXPECT_EQ(session->position(), 0);
    EXPECT_EQ(follow->calls, (QStringList{u"seek 0 flush"_s, u"seek 9 flush"_s, u"seek 1"_s, u"seek 0"_s}));
    EXPECT_EQ(session->furthestWord(), 0); // seeks never move the furthest word
}

TEST_F(PrompterSessionTest, BlockStepsMoveByParagraphs)
{
    const auto session = startPaused(scriptOf(tenWords));
    EXPECT_EQ(session->blockCount(), 3);
    EXPECT_EQ(session->blockAt(0), 0);
    EXPECT_EQ(session->blockAt(6), 1);
    EXPECT_EQ(session->blockAt(99), 2);
    EXPECT_EQ(session->firstWordOfBlock(-1), 0);
    EXPECT_EQ(session->firstWordOfBlock(7), 7);

    session->seekTo(5);
    EXPECT_TRUE(session->stepBlock(1));
    EXPECT_EQ(session->position(), 7);
    EXPECT_FALSE(session->stepBlock(1));
    EXPECT_EQ(session->position(), 7);
    EXPECT_FALSE(session->stepBlock(0));
    EXPECT_TRUE(session->stepBlock(-1));
    EXPECT_EQ(session->position(), 4);
}

TEST_F(PrompterSessionTest, AScriptWithoutWordsStaysAtZeroAndReportsNothing)
{
    const auto session = start(scriptOf(u"  \n\n "_s));
    session->seekTo(3);
    session->heard(2);
    EXPECT_EQ(session->position(), 0);
    EXPECT_FALSE(session->stepBlock(1));
    EXPECT_EQ(session->blockAt(4), 0);
    resultOf(session->end());
    EXPECT_TRUE(fractions.isEmpty());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(PrompterSessionTest, TheEndReportsTheFractionOnlyForMoreThanOneWord)
{
    struct Row {
        QString text;
        int furthest;
        std::optional<double> expected;
    };
    const Row rows[] = {{tenWords, 4, 0.5},
                        {tenWords, 9, 1.0},
                        {tenWords, 0, 0.1},
                        {u"two words"_s, 0, 0.5},
                        {u"alone"_s, 0, std::nullopt}};
    for (const Row &row : rows) {
        fractions.clear();
        reports.clear();
        const auto session = start(scriptOf(row.text));
        follow->setup.onWord(row.furthest);
        follow->setup.onWord(0); // going back keeps the furthest word
        resultOf(session->end());
        resultOf(session->end()); // a second end does nothing
        if (row.expected) {
            EXPECT_EQ(fractions, QList<double>{*row.expected}) << row.text.toStdString();
            ASSERT_EQ(reports.size(), 1);
            EXPECT_EQ(reports[0].fraction, *row.expected);
        } else {
            EXPECT_TRUE(fractions.isEmpty());
            EXPECT_TRUE(reports.isEmpty());
        }
    }
}

TEST_F(PrompterSessionTest, TheRegisteredQuestionsHearOfTheEndWhenNoCallbackIsGiven)
{
    const auto measurement = std::make_shared<DesktopMeasurement>([] { return false; });
    const auto consent = std::make_shared<DesktopCrashConsent>([] { return true; });
    test.engine.services().add(measurement);
    test.engine.services().add(consent);
    auto session = resultOf(PrompterSession::start(test.engine, scriptOf(tenWords), services(), {}));
    follow->setup.onWord(6);
    resultOf(session->end());
    EXPECT_TRUE(measurement->askDue());
    EXPECT_FALSE(consent->askDue()); // already answered
}

TEST_F(PrompterSessionTest, HeardMovesOnlyAPlayingReadAndDropsRepeats)
{
    const auto session = startPaused(scriptOf(tenWords));
    Emissions changed(session.get(), &PrompterSession::changed);
    session->heard(5);
    EXPECT_EQ(session->position(), 0);
    EXPECT_EQ(changed.count(), 0);

    session->togglePlay();
    changed.clear();
    session->heard(6);
    session->heard(6);
    EXPECT_EQ(changed.count(), 1);
    session->heard(2);
    EXPECT_EQ(session->position(), 2);
    EXPECT_EQ(session->furthestWord(), 6);
    session->heard(99);
    EXPECT_EQ(session->position(), 9);
}

TEST_F(PrompterSessionTest, PlaySpeedAndModeDriveTheFollowController)
{
    const auto session = startPaused(scriptOf(tenWords));
    session->togglePlay();
    EXPECT_TRUE(session->playing());
    EXPECT_TRUE(follow->running);
    session->pauseForVoice();
    EXPECT_FALSE(follow->running);
    session->ensurePlaying();
    EXPECT_TRUE(follow->running);
    follow->calls.clear();

    for (int i = 0; i < 30; ++i)
        session->changeSpeed(0.1);
    EXPECT_DOUBLE_EQ(session->speed(), 3.0);
    session->toggleMode();
    EXPECT_EQ(session->mode(), FollowMode::autoScroll);
    EXPECT_EQ(follow->calls.last(), u"mode autoScroll"_s);

    // The controller falls back to auto-scroll by itself: the read follows it.
    session->toggleMode();
    follow->followMode = FollowMode::autoScroll;
    follow->report();
    EXPECT_EQ(session->mode(), FollowMode::autoScroll);

    follow->setup.onReachedEnd();
    EXPECT_FALSE(session->playing());
}

TEST_F(PrompterSessionTest, SnapshotsGoToTheHubOnlyWhileItHostsAndTheScriptIsOffered)
{
    const auto session = startPaused(scriptOf(tenWords));
    session->seekTo(3);
    EXPECT_TRUE(hub.published.isEmpty());

    hub.hosting = true;
    session->seekTo(4);
    ASSERT_EQ(hub.published.size(), 1);
    const SessionSnapshot &snapshot = hub.published.last();
    EXPECT_EQ(snapshot.position, 4);
    EXPECT_EQ(snapshot.phase, SessionPhase::paused);
    EXPECT_EQ(snapshot.readingLinePos, session->look() ? session->look()->readingLine() : defaultReadingLine);
    EXPECT_EQ(snapshot.contentHash, desktopScriptHashOf(session->sourceScript()));

    // Thousands of snapshots of one script hash it never again.
    const std::uint64_t hashed = desktopScriptHashesComputed();
    for (int i = 0; i < 1000; ++i)
        session->seekTo(i % 10);
    EXPECT_EQ(desktopScriptHashesComputed(), hashed);

    session->changeSpeed(0.1);
    EXPECT_DOUBLE_EQ(hub.published.last().speed, 1.1);
    session->togglePlay();
    EXPECT_EQ(hub.published.last().phase, SessionPhase::running);

    const qsizetype before = hub.published.size();
    session->withdraw();
    session->withdraw();
    EXPECT_EQ(hub.withdrawals, 1);
    session->seekTo(1);
    EXPECT_EQ(hub.published.size(), before);
}

TEST_F(PrompterSessionTest, ANewLookAndTheSameTargetsPublishAsTheyShould)
{
    hub.hosting = true;
    const auto session = startPaused(scriptOf(tenWords));
    drainEvents(); // the stored look arrives
    const qsizetype before = hub.published.size();
    const PrompterDisplaySettings look = PrompterDisplaySettings().copyWith({.readingLine = 0.7});
    session->setLook(look);
    session->setLook(look);
    EXPECT_EQ(hub.published.size(), before + 1);
    EXPECT_EQ(hub.published.last().readingLinePos, 0.7);

    session->setPresentTargets({u"tab"_s});
    session->setPresentTargets({u"tab"_s});
    EXPECT_EQ(hub.published.size(), before + 2);

    session->withdraw();
    const qsizetype scripts = hub.scripts.size();
    session->setPresentTargets({u"tab"_s, u"tv"_s});
    EXPECT_EQ(hub.scripts.size(), scripts + 1);
    EXPECT_EQ(hub.published.last().presentTo, (QStringList{u"tab"_s, u"tv"_s}));

    // The end tells members that nothing is presented any more.
    resultOf(session->end());
    EXPECT_TRUE(hub.published.last().presentTo.isEmpty());
}

TEST_F(PrompterSessionTest, ADisplayDefaultLookMatchesTheSnapshotWithoutALook)
{
    EXPECT_EQ(PrompterDisplaySettings().readingLine(), defaultReadingLine);
    EXPECT_EQ(PrompterDisplaySettings::fromJson(Value::map({}))->readingLine(), defaultReadingLine);
    const Script script = scriptOf(tenWords);
    const PrompterScript prompter = PrompterScript::of(script);
    const SessionSnapshot early = desktopSnapshotOf({}, script, std::nullopt, SessionMode::rirurOzari,
                                                    SessionPhase::paused, {}, std::nullopt, prompter);
    EXPECT_EQ(early.readingLinePos, PrompterDisplaySettings().readingLine());
}

TEST_F(PrompterSessionTest, RemoteCommandsConvertTokensAndDriveTheRead)
{
    // Display words: 0 "Hi," 1 "—" 2 "there" | 3 "(aside)" 4 "end" 5 "!"; tokens 0 hi, 1 there, 2 (silent), 3 end.
    const QString text = u"Hi, — there\n\n(aside) end !"_s;
    const Script script(ScriptFields{.id = u"n1"_s,
                                     .text = text,
                                     .format = ScriptFormat({{FormatStyle::note, 13, 20}}, {}, text)});
    hub.hosting = true;
    const auto session = startPaused(script);
    follow->calls.clear();

    hub.send(SeekTo{3});
    EXPECT_EQ(session->position(), 4);
    EXPECT_EQ(hub.published.last().position, 3);
    hub.send(SeekTo{1});
    EXPECT_EQ(session->position(), 2);
    EXPECT_EQ(hub.published.last().position, 1);
    session->seekTo(1); // the dash borrows the token of the word before it
    EXPECT_EQ(hub.published.last().position, 1);

    hub.send(SetFontScale{3.0});
    EXPECT_EQ(session->fontSize(), 96);
    EXPECT_EQ(hub.published.last().fontScale, 96.0 / 52.0);
    hub.send(SetSpeed{0.1});
    EXPECT_EQ(session->speed(), 0.5);
    hub.send(PlayCommand{});
    EXPECT_TRUE(session->playing());
    hub.send(SetMode{SessionMode::autoScroll});
    EXPECT_EQ(session->mode(), FollowMode::autoScroll);
    EXPECT_EQ(hub.published.last().mode, SessionMode::autoScroll);

    session->seekTo(0);
    follow->calls.clear();
    hub.send(ResetCommand{});
    EXPECT_EQ(session->position(), 0);
    EXPECT_EQ(session->resetNonce(), 1);
    EXPECT_EQ(hub.published.last().resetNonce, 1);
    EXPECT_EQ(follow->calls, QStringList{u"restart"_s});
    EXPECT_EQ(follow->calls.filter(u"seek"_s).size(), 0);
}

TEST_F(PrompterSessionTest, TheFollowPhaseAndCauseReachTheWire)
{
    hub.hosting = true;
    const auto session = start(scriptOf(tenWords));
    struct Row {
        FollowPhase phase;
        std::optional<VoiceCause> cause;
        bool deaf;
        SessionPhase wirePhase;
        std::optional<QString> wireCause;
    };
    const Row rows[] = {
        {FollowPhase::preparingModel, std::nullopt, false, SessionPhase::preparing, std::nullopt},
        {FollowPhase::packNeeded, std::nullopt, false, SessionPhase::paused, std::nullopt},
        {FollowPhase::listening, std::nullopt, true, SessionPhase::running, u"deaf"_s},
        {FollowPhase::listening, VoiceCause::recogniserStopped, true, SessionPhase::running,
         u"recogniser_stopped"_s},
        {FollowPhase::error, VoiceCause::microphoneBusy, false, SessionPhase::running, u"microphone_busy"_s},
    };
    for (const Row &row : rows) {
        follow->followPhase = row.phase;
        follow->followCause = row.cause;
        follow->deaf = row.deaf;
        follow->report();
        EXPECT_EQ(hub.published.last().phase, row.wirePhase) << enumName(row.phase).toStdString();
        EXPECT_EQ(hub.published.last().voiceCause, row.wireCause) << enumName(row.phase).toStdString();
    }
    const qsizetype before = hub.published.size();
    follow->report(); // nothing new to tell
    EXPECT_EQ(hub.published.size(), before);
    fractions.clear();
    reports.clear();
    resultOf(session->end());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].hadVoiceTrouble);
}

TEST_F(PrompterSessionTest, ReplacingTheScriptRemapsThePosition)
{
    hub.hosting = true;
    const auto session = startPaused(scriptOf(u"a b c d"_s));
    session->seekTo(3);
    follow->calls.clear();
    EXPECT_TRUE(session->replaceScript(scriptOf(u"x a b c d"_s)));
    EXPECT_EQ(session->position(), 4);
    EXPECT_EQ(session->script().totalWords(), 5);
    EXPECT_EQ(follow->calls, QStringList{u"replace 5 at 4"_s});
    EXPECT_EQ(hub.scripts.last().text, u"x a b c d"_s);
    EXPECT_EQ(hub.published.last().position, 4);

    // Same text: only versions or block ids count, and the position stays.
    EXPECT_FALSE(session->replaceScript(scriptOf(u"x a b c d"_s)));
    const Script blocked = session->sourceScript().copyWith(
        {.blockIds = Replace<QStringList>::with({u"b"_s})});
    const qsizetype published = hub.published.size();
    EXPECT_TRUE(session->replaceScript(blocked));
    EXPECT_EQ(hub.published.size(), published);
    EXPECT_EQ(session->position(), 4);

    EXPECT_TRUE(session->replaceScript(scriptOf(u""_s)));
    EXPECT_EQ(session->position(), 0);
}

TEST_F(PrompterSessionTest, AFailingReplacementLeavesTheReadWhole)
{
    const auto session = startPaused(scriptOf(u"a b c d"_s));
    session->seekTo(3);
    follow->throwOnReplace = true;
    EXPECT_THROW(session->replaceScript(scriptOf(u"a b c d e f"_s)), std::runtime_error);
    // Script, position and source all belong to the new text, never a mix.
    EXPECT_EQ(session->sourceScript().text(), u"a b c d e f"_s);
    EXPECT_EQ(session->script().totalWords(), 6);
    EXPECT_EQ(session->position(), 3);
    follow->throwOnReplace = false;
    EXPECT_TRUE(session->replaceScript(scriptOf(u"b c d"_s))); // the guard was cleared
    EXPECT_EQ(session->position(), 2);
}

TEST_F(PrompterSessionTest, HoldsAndWindowsDecideWhenTheReadEndsItself)
{
    const auto session = startPaused(scriptOf(tenWords));
    session->acquireSurface();
    const auto display = resultOf(session->openDisplaySurface(u"Screen"_s));
    ASSERT_EQ(display, session->id() + u"/w0"_s);
    const auto strip = resultOf(session->openStripSurface());
    ASSERT_EQ(strip, session->id() + u"/overlay1"_s);
    EXPECT_EQ(resultOf(session->openStripSurface()), strip);
    EXPECT_TRUE(session->hasDetachedWindow());

    session->releaseSurface();
    EXPECT_FALSE(session->ended()); // the display window holds it
    windows.userCloses(*display);
    drainEvents();
    EXPECT_TRUE(session->ended()); // the strip does not
    EXPECT_TRUE(windows.closed.contains(*strip));
}

TEST_F(PrompterSessionTest, AReadOnlyInItsStripLivesUntilTheStripClosesUnlessAskedToEnd)
{
    const auto session = startPaused(scriptOf(tenWords));
    const auto strip = resultOf(session->openStripSurface());
    ASSERT_TRUE(strip);
    EXPECT_FALSE(session->ended());
    windows.userCloses(*strip);
    drainEvents();
    EXPECT_TRUE(session->ended());

    const auto second = startPaused(scriptOf(tenWords, u"s2"_s));
    ASSERT_TRUE(resultOf(second->openStripSurface()));
    second->endUnlessHeld();
    drainEvents();
    EXPECT_TRUE(second->ended());
}

TEST_F(PrompterSessionTest, WindowsJoinTheShowTheReadStartsHosting)
{
    const auto session = startPaused(scriptOf(tenWords, u"s1"_s, u"  "_s));
    session->acquireSurface();
    const auto display = resultOf(session->openDisplaySurface(u"Stage"_s, u"screen-2"_s, u"k1"_s));
    ASSERT_TRUE(display);
    EXPECT_EQ(hub.starts, 1);
    EXPECT_TRUE(session->isHosting());
    ASSERT_EQ(windows.opened.size(), 1);
    const FakeWindows::Opened &opened = windows.opened[0];
    EXPECT_EQ(opened.kind, u"detached"_s);
    EXPECT_EQ(opened.arguments,
              (QStringList{u"host_port=4711"_s, u"host_secret=s3cret"_s, u"member_name=Stage"_s,
                           u"display_key=k1"_s}));
    EXPECT_EQ(opened.config,
              (WindowConfig{.size = {1000, 700},
                            .minimumSize = QSize(640, 420),
                            .title = u"Kestrovale"_s,
                            .display = u"screen-2"_s}));
    EXPECT_EQ(hub.scripts.size(), 1);

    const auto strip = resultOf(session->openStripSurface());
    ASSERT_TRUE(strip);
    EXPECT_EQ(windows.opened[1].arguments,
              (QStringList{u"host_port=4711"_s, u"host_secret=s3cret"_s, u"member_name=Strip"_s}));
    EXPECT_EQ(windows.opened[1].config,
              (WindowConfig{.size = {760, 150},
                            .minimumSize = QSize(320, 60),
                            .borderless = true,
                            .alwaysOnTop = true}));

    resultOf(session->closeDisplayWindows());
    EXPECT_EQ(windows.closed, QStringList{*display});
    EXPECT_TRUE(windows.isOpen(*strip));
    resultOf(session->end());
    EXPECT_EQ(hub.stops, 1); // it started hosting, so it stops it
    EXPECT_FALSE(windows.isOpen(*strip));
}

TEST_F(PrompterSessionTest, AWindowThatCannotOpenIsForgotten)
{
    const auto session = startPaused(scriptOf(tenWords));
    session->acquireSurface();
    windows.refuse = true;
    EXPECT_EQ(resultOf(session->openDisplaySurface(u"A"_s)), std::nullopt);
    windows.refuse = false;
    windows.fail = true;
    EXPECT_TRUE(throws(session->openDisplaySurface(u"B"_s)));
    windows.fail = false;
    // Ids are counted per read, failed attempts included.
    EXPECT_EQ(resultOf(session->openDisplaySurface(u"C"_s)), session->id() + u"/w2"_s);
    EXPECT_FALSE(session->ended());

    hub.port.reset();
    EXPECT_EQ(resultOf(session->openStripSurface()), std::nullopt);
}

TEST_F(PrompterSessionTest, NoHubOrNoWindowsMeansNoWindows)
{
    const auto alone = start(scriptOf(tenWords), {.startPaused = true}, services(false, true));
    EXPECT_EQ(resultOf(alone->openDisplaySurface(u"A"_s)), std::nullopt);
    EXPECT_FALSE(alone->isHosting());
    resultOf(alone->end());
    const auto blind = start(scriptOf(tenWords), {.startPaused = true}, services(true, false));
    EXPECT_FALSE(blind->canOpenWindows());
    EXPECT_EQ(resultOf(blind->openDisplaySurface(u"A"_s)), std::nullopt);
}

TEST_F(PrompterSessionTest, AnEndedReadIgnoresEverything)
{
    hub.hosting = true;
    const auto session = start(scriptOf(tenWords));
    session->seekTo(4);
    resultOf(session->end());
    const qsizetype published = hub.published.size();
    session->seekTo(7);
    session->togglePlay();
    session->changeSpeed(0.5);
    hub.send(SeekTo{1});
    EXPECT_FALSE(session->replaceScript(scriptOf(u"new"_s)));
    EXPECT_EQ(resultOf(session->openDisplaySurface(u"A"_s)), std::nullopt);
    EXPECT_EQ(session->position(), 4);
    EXPECT_TRUE(session->playing());
    EXPECT_EQ(hub.published.size(), published);
    EXPECT_TRUE(follow->calls.contains(u"dispose"_s));
}

} // namespace
