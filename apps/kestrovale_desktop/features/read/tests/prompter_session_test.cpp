/*
 * Drives a prompter session from its start to its end and watches what it passes on to the follow
 * controller, the hub and the end-of-read callbacks. Input comes from three sides: direct calls
 * such as seekTo, callbacks of the fake controller, and remote commands sent through the hub.
 * Positions inside the session count display words, while the hub is told tokens, so the remote
 * tests check the conversion both ways. Snapshots are published only while the hub hosts and the
 * script has not been withdrawn. One engine has one current read, which is why loops end a session
 * before starting the next.
 */
#include "prompter_session_fixture.h"

#include "kestrovale/analytics/desktop_measurement.h"
#include "kestrovale/prompter/reading_line.h"
#include "kestrovale/prompter/script_wire.h"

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
    // The connected lambda holds a pointer to this object, so the connection must be cut before
    // the counter goes away; the sender may well live longer.
    ~Emissions() { QObject::disconnect(connection); }
    int count() const { return seen; }
    void clear() { seen = 0; }
    int seen = 0;
    QMetaObject::Connection connection;
};

TEST_F(PrompterSessionTest, StartMakesTheReadCurrentAndNumbersItsId)
{
    Emissions reads(&test.engine.scope(), &EngineScope::readsChanged);
    const auto session = startPaused(scriptOf(tenWords));
    EXPECT_EQ(PrompterSession::current(test.engine), session.get());
    EXPECT_EQ(reads.count(), 1);
    // An id is "prompter:", the script id and a running number, joined by colons.
    EXPECT_TRUE(session->id().startsWith(u"prompter:s1:"_s));
    EXPECT_TRUE(PrompterSession::isScriptBeingRead(test.engine, u"s1"_s));
    EXPECT_FALSE(PrompterSession::isScriptBeingRead(test.engine, u"s2"_s));
    EXPECT_FALSE(session->playing());
    // The engine holds an activity under the read's id for as long as the read lasts, and ending
    // the read must release it.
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
    // The same script id returns the running read. The position stays at 5, yet the new present
    // targets are taken over.
    const auto again = startPaused(scriptOf(tenWords), {.presentTargets = {u"phone"_s}});
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->position(), 5);
    EXPECT_EQ(first->windows().presentTargets(), QStringList{u"phone"_s});

    // Nobody ends the first read here: starting another script does that, because only one read
    // can be current.
    const auto other = startPaused(scriptOf(u"other text"_s, u"s2"_s));
    EXPECT_NE(other, first);
    EXPECT_TRUE(first->ended());
    EXPECT_EQ(PrompterSession::current(test.engine), other.get());
    const QString firstNumber = first->id().section(u':', 2);
    // The numbers run on across scripts, so the next read gets the previous number plus one.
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
    // Paragraphs 1 and 2 both lead to word 2, "three", because the cue-only paragraph adds no
    // words; paragraph 3 leads to word 3, "four". A negative number starts at the beginning.
    for (const Row row : {Row{0, 0}, Row{-3, 0}, Row{1, 2}, Row{2, 2}, Row{3, 3}, Row{4, 5}, Row{9, 5}}) {
        const auto session = startPaused(script, {.startParagraph = row.startParagraph});
        EXPECT_EQ(session->position(), row.expected) << row.startParagraph;
        // The rows share one script id, so without this the next start would return the same read
        // and not begin at its own paragraph.
        resultOf(session->end());
    }
}

TEST_F(PrompterSessionTest, PositionsStayWithinTheWords)
{
    const auto session = startPaused(scriptOf(tenWords));
    session->seekTo(-5);
    EXPECT_EQ(session->position(), 0);
    session->seekTo(40);
    // Ten words have the positions 0 to 9, so 40 ends at 9. The next step goes from 9 to 1, which
    // makes a word step 8, and the one after that would be -7 and stops at 0.
    EXPECT_EQ(session->position(), 9);
    session->seekWords(-PrompterSession::wordStep);
    EXPECT_EQ(session->position(), 1);
    session->seekWords(-PrompterSession::wordStep);
    EXPECT_EQ(session->position(), 0);
    // seekTo reaches the controller with a flush and seekWords without one. The first entry shows
    // that a seek is passed on even when the position stays at 0.
    EXPECT_EQ(follow->calls, (QStringList{u"seek 0 flush"_s, u"seek 9 flush"_s, u"seek 1"_s, u"seek 0"_s}));
    EXPECT_EQ(session->furthestWord(), 0); // seeks never move the furthest word
}

TEST_F(PrompterSessionTest, BlockStepsMoveByParagraphs)
{
    const auto session = startPaused(scriptOf(tenWords));
    EXPECT_EQ(session->blockCount(), 3);
    EXPECT_EQ(session->blockAt(0), 0);
    EXPECT_EQ(session->blockAt(6), 1);
    // Out-of-range arguments are pulled to the nearest block: word 99 belongs to the last block,
    // block -1 starts at word 0 and block 7 starts where block 2 does, at word 7.
    EXPECT_EQ(session->blockAt(99), 2);
    EXPECT_EQ(session->firstWordOfBlock(-1), 0);
    EXPECT_EQ(session->firstWordOfBlock(7), 7);

    session->seekTo(5);
    // Word 5 lies in the block that starts at 4, so one step forward lands on 7. A step that has
    // no block to go to, or a step of 0, returns false and leaves the position alone.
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
    // Started playing, not paused, so that heard below is not ignored merely because the read is
    // paused.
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
    // The fraction is the number of words reached over the total: furthest word 4 gives (4 + 1) /
    // 10 = 0.5, and word 0 of two gives 1 / 2. A single word would count as finished at once, so
    // nothing is reported for it.
    const Row rows[] = {{tenWords, 4, 0.5},
                        {tenWords, 9, 1.0},
                        {tenWords, 0, 0.1},
                        {u"two words"_s, 0, 0.5},
                        {u"alone"_s, 0, std::nullopt}};
    for (const Row &row : rows) {
        fractions.clear();
        reports.clear();
        const auto session = start(scriptOf(row.text));
        // Goes through the callback given to the controller, the same way a real follower reports
        // a word. The pointer follow is already that of this row's session.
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
    const auto measurement = std::make_shared<DesktopMeasurement>();
    const auto consent = std::make_shared<DesktopCrashConsent>(CrashAnswerStore{
        .read = [] { return std::optional(true); }});
    test.engine.services().add(measurement);
    test.engine.services().add(consent);
    // Calls PrompterSession::start directly, because the fixture's start would fill in onReadEnded
    // and the services registered above would not be asked. This session is not in the fixture's
    // list, so the test ends it itself.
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
    // Words arriving while the read is paused are dropped without a signal, so late recognition
    // results cannot move a paused read.
    session->heard(5);
    EXPECT_EQ(session->position(), 0);
    EXPECT_EQ(changed.count(), 0);

    session->togglePlay();
    // Forgets what the toggle itself emitted, so that the count covers only the two reports of
    // word 6.
    changed.clear();
    session->heard(6);
    session->heard(6);
    EXPECT_EQ(changed.count(), 1);
    // Going back is allowed and moves the position, but the furthest word stays at 6.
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

    // Thirty steps of 0.1 from 1.0 would reach 4.0; the speed stops at its upper limit of 3.0.
    for (int i = 0; i < 30; ++i)
        session->changeSpeed(0.1);
    EXPECT_DOUBLE_EQ(session->speed(), 3.0);
    session->toggleMode();
    EXPECT_EQ(session->mode(), FollowMode::autoScroll);
    EXPECT_EQ(follow->calls.last(), u"mode autoScroll"_s);

    // The controller falls back to auto-scroll by itself: the read follows it.
    session->toggleMode();
    // The fake changes its mode and then reports, without any call on the session. The session has
    // to take the mode from the controller, or the two would disagree.
    follow->followMode = FollowMode::autoScroll;
    follow->report();
    EXPECT_EQ(session->mode(), FollowMode::autoScroll);

    // Reaching the end stops the playing but does not end the read.
    follow->setup.onReachedEnd();
    EXPECT_FALSE(session->playing());
}

TEST_F(PrompterSessionTest, SnapshotsGoToTheHubOnlyWhileItHostsAndTheScriptIsOffered)
{
    const auto session = startPaused(scriptOf(tenWords));
    session->seekTo(3);
    // With hosting off, the seek changes the position but publishes nothing.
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
    // The second call does nothing: the hub sees one withdrawal, and later seeks are no longer
    // published.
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
    // Measured after the stored look has arrived, since a look arriving later could add a snapshot
    // of its own and spoil the counts below.
    const qsizetype before = hub.published.size();
    const PrompterDisplaySettings look = PrompterDisplaySettings().copyWith({.readingLine = 0.7});
    session->setLook(look);
    session->setLook(look);
    // The second, equal look is no change and publishes nothing; the same holds for the repeated
    // targets below, which gives two snapshots in all.
    EXPECT_EQ(hub.published.size(), before + 1);
    EXPECT_EQ(hub.published.last().readingLinePos, 0.7);

    session->windows().setPresentTargets({u"tab"_s});
    session->windows().setPresentTargets({u"tab"_s});
    EXPECT_EQ(hub.published.size(), before + 2);

    EXPECT_FALSE(session->withdrawn());
    session->withdraw();
    EXPECT_TRUE(session->withdrawn());
    const qsizetype scripts = hub.scripts.size();
    session->windows().setPresentTargets({});
    EXPECT_TRUE(session->withdrawn()) << "no target brings nothing back";
    // Choosing a target again after a withdrawal offers the script once more, so the script itself
    // is sent anew and not just a snapshot.
    session->windows().setPresentTargets({u"tab"_s, u"tv"_s});
    EXPECT_FALSE(session->withdrawn());
    EXPECT_EQ(hub.scripts.size(), scripts + 1);
    EXPECT_EQ(hub.published.last().presentTo, (QStringList{u"tab"_s, u"tv"_s}));

    // The end tells members that nothing is presented any more.
    resultOf(session->end());
    EXPECT_TRUE(hub.published.last().presentTo.isEmpty());
}

TEST_F(PrompterSessionTest, ADisplayDefaultLookMatchesTheSnapshotWithoutALook)
{
    EXPECT_EQ(PrompterDisplaySettings().readingLine(), defaultReadingLine);
    // A snapshot built before any look is known uses defaultReadingLine. It must equal the
    // settings' own default, or the line would jump once an untouched look is loaded.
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
    // The note covers characters 13 up to but not including 20, which is exactly "(aside)". It
    // makes that word silent, though it still takes up a token.
    const Script script(ScriptFields{.id = u"n1"_s,
                                     .text = text,
                                     .format = ScriptFormat({{FormatStyle::note, 13, 20}}, {}, text)});
    hub.hosting = true;
    const auto session = startPaused(script);
    follow->calls.clear();

    // Token 3 is "end", which is display word 4, since the dash has no token of its own.
    // Publishing turns 4 back into 3, so the sender sees the number it asked for.
    hub.send(SeekTo{3});
    EXPECT_EQ(session->position(), 4);
    EXPECT_EQ(hub.published.last().position, 3);
    hub.send(SeekTo{1});
    EXPECT_EQ(session->position(), 2);
    EXPECT_EQ(hub.published.last().position, 1);
    session->seekTo(1); // the dash borrows the token of the word before it
    EXPECT_EQ(hub.published.last().position, 1);

    // Scale is relative to a font size of 52: 3.0 would be 156 and is limited to 96, and the
    // snapshot reports the scale actually in use, 96 / 52, not the one requested.
    hub.send(SetFontScale{3.0});
    EXPECT_EQ(session->fontSize(), 96);
    EXPECT_EQ(hub.published.last().fontScale, 96.0 / 52.0);
    hub.send(SetSpeed{0.1});
    // The requested 0.1 is raised to the lowest speed, 0.5.
    EXPECT_EQ(session->speed(), 0.5);
    hub.send(PlayCommand{});
    EXPECT_TRUE(session->playing());
    hub.send(SetMode{SessionMode::autoScroll});
    EXPECT_EQ(session->mode(), FollowMode::autoScroll);
    EXPECT_EQ(hub.published.last().mode, SessionMode::autoScroll);

    // Resetting from position 0 leaves the position unchanged, so the raised nonce is what shows
    // that a reset took place. The controller gets a single restart and no seek beside it.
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
    // A missing pack is shown as paused, while an error still counts as running and carries its
    // cause. Being deaf is sent as the cause only when the controller names none: in the fourth
    // row recogniserStopped takes precedence.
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
    // The read remembers that there was voice trouble at some point and passes it on in the report
    // at the end.
    EXPECT_TRUE(reports[0].hadVoiceTrouble);
}

TEST_F(PrompterSessionTest, ReplacingTheScriptRemapsThePosition)
{
    hub.hosting = true;
    const auto session = startPaused(scriptOf(u"a b c d"_s));
    session->seekTo(3);
    follow->calls.clear();
    // The position stays with the word and not the number: "d" was word 3 and becomes word 4 once
    // "x" stands before it. The controller is told the new word count and the new position in one
    // call.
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
    // New block ids are taken over, hence the true, but members have nothing new to see and get no
    // snapshot.
    EXPECT_EQ(hub.published.size(), published);
    EXPECT_EQ(session->position(), 4);

    // With no words left, the position has to return to 0.
    EXPECT_TRUE(session->replaceScript(scriptOf(u""_s)));
    EXPECT_EQ(session->position(), 0);
}

TEST_F(PrompterSessionTest, AFailingReplacementLeavesTheReadWhole)
{
    const auto session = startPaused(scriptOf(u"a b c d"_s));
    session->seekTo(3);
    follow->throwOnReplace = true;
    // The exception from the controller reaches the caller, but the session has already moved to
    // the new script by then. "d" is word 3 in both texts, so the position stays valid.
    EXPECT_THROW(session->replaceScript(scriptOf(u"a b c d e f"_s)), std::runtime_error);
    // Script, position and source all belong to the new text, never a mix.
    EXPECT_EQ(session->sourceScript().text(), u"a b c d e f"_s);
    EXPECT_EQ(session->script().totalWords(), 6);
    EXPECT_EQ(session->position(), 3);
    follow->throwOnReplace = false;
    EXPECT_TRUE(session->replaceScript(scriptOf(u"b c d"_s))); // the guard was cleared
    // A replacement works again after the failure: "d" is now the third word, at position 2.
    EXPECT_EQ(session->position(), 2);
}

TEST_F(PrompterSessionTest, AnEndedReadIgnoresEverything)
{
    hub.hosting = true;
    const auto session = start(scriptOf(tenWords));
    session->seekTo(4);
    resultOf(session->end());
    // Counted after the end, because ending publishes a last snapshot with no targets.
    const qsizetype published = hub.published.size();
    session->seekTo(7);
    session->togglePlay();
    session->changeSpeed(0.5);
    hub.send(SeekTo{1});
    EXPECT_FALSE(session->replaceScript(scriptOf(u"new"_s)));
    // Opening a window on an ended read still gives an answer, an empty one, and does not throw.
    EXPECT_EQ(resultOf(session->windows().openDisplaySurface(u"A"_s)), std::nullopt);
    EXPECT_EQ(session->position(), 4);
    // The read was playing when it ended and the toggle is ignored, so the flag keeps its last
    // value; playing alone does not tell whether a read is still live.
    EXPECT_TRUE(session->playing());
    EXPECT_EQ(hub.published.size(), published);
    EXPECT_TRUE(follow->calls.contains(u"dispose"_s));
}

} // namespace
