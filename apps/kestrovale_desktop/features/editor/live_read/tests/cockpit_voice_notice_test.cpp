// The cockpit voice notice over a real read led from the editor: which
// notice shows, in which words, what its remedy button does, and that a
// click on it dismisses it.
#include "kestrovale/editor_live_read/cockpit_voice_notice.h"

#include "live_dock_fixture.h"

#include "kestrovale/analytics/read_end_notes.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/crash/ask_at_failure.h"
#include "kestrovale/crash/crash_throttle.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"

#include <QLabel>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Puts a notice over a real read whose follower and voice source are fakes, so a test can raise
// either kind of trouble and then look at the notice, its buttons and what a click set off.
class CockpitVoiceNoticeTest : public LiveDockFixture
{
protected:
    // Binds the read before the notice is built, so the notice starts out over a live session. The
    // window is its parent and owns it, though a test may delete it sooner. The platform is fixed
    // so that the wording and the remedies don't depend on the machine that runs the test.
    CockpitVoiceNotice *noticeOver(PrompterSession &read, std::shared_ptr<AskAtFailure> ask = nullptr)
    {
        bindRead(read);
        auto *notice = new CockpitVoiceNotice(signal, window.get(),
                                              {.launcher = launcher,
                                               .openVoiceSettings = [this] { ++voiceSettingsOpened; },
                                               .askAtFailure = std::move(ask),
                                               .platform = SettingsPlatform::macos});
        showIn(notice);
        return notice;
    }

    // Sets phase and cause together and then reports once. Leaving out the cause clears the one
    // from an earlier call. The detail and what is heard aren't touched here, so a test that needs
    // them sets them first.
    void troubleFollow(FollowPhase phase, std::optional<VoiceCause> cause = std::nullopt)
    {
        follow->followPhase = phase;
        follow->followCause = cause;
        follow->report();
    }

    // Finds the detail line by its object name and gives an empty string when there is no such
    // label. The notice must have a bar at the time, as the pointer is used without a test.
    static QString detailLine(const CockpitVoiceNotice &notice)
    {
        const auto *line = notice.bar()->findChild<QLabel *>(u"cockpit-capture-line"_s);
        return line ? line->text() : QString();
    }

    // Shared with the notice, so the test can read which pages were asked for after each click.
    std::shared_ptr<RecordingSettingsLauncher> launcher = std::make_shared<RecordingSettingsLauncher>();
    int voiceSettingsOpened = 0;
};

// One state of the voice source and the message it must give. The fields up to fellBack are copied
// into the fake one for one; an unset text means that no notice may show.
struct SourceCase {
    const char *name;
    std::optional<QString> trouble;
    std::optional<VoiceCause> cause;
    std::optional<QString> deaf;
    std::optional<QString> listening;
    bool fellBack = false;
    std::optional<QString> text;
};

// Takes one notice through all the rows without rebuilding it, so each row also shows that nothing
// is left over from the row before. The fixture names only two devices: "studio-mac" reads as
// Studio Mac, while "tv-7" has no name and is shown by its id. When a stop and deafness come
// together, the stop is the one told.
TEST_F(CockpitVoiceNoticeTest, TheVoiceSourceTroubleIsWordedByWhatWentWrong)
{
    const SourceCase cases[] = {
        {"nobody can listen",
         u""_s,
         {},
         {},
         {},
         false,
         u"No device in the show can listen. The show is paused."_s},
        {"a device stopped",
         u"studio-mac"_s,
         {},
         {},
         {},
         false,
         u"Studio Mac isn't listening. The show is paused."_s},
        {"a device stopped, and why",
         u"studio-mac"_s,
         VoiceCause::permission,
         {},
         {},
         false,
         u"Studio Mac isn't listening. The show is paused. Access to the microphone or to speech recognition is "
         u"off."_s},
        {"a device without a name shows its id",
         u"tv-7"_s,
         {},
         {},
         {},
         false,
         u"tv-7 isn't listening. The show is paused."_s},
        {"deaf", {}, {}, u"ipad"_s, {}, false, u"iPad hears the reader but can't make out the words."_s},
        {"microphone fell back",
         {},
         {},
         {},
         u"ipad"_s,
         true,
         u"iPad: microphone disconnected \u2014 listening with the system microphone"_s},
        {"a stop comes before deafness",
         u"studio-mac"_s,
         {},
         u"ipad"_s,
         {},
         false,
         u"Studio Mac isn't listening. The show is paused."_s},
        {"this computer is left to the read's own notice", u"this-device"_s, {}, {}, {}, false, {}},
        {"all well", {}, {}, {}, u"ipad"_s, false, {}},
    };
    const auto read = startRead(FollowMode::rirurOzari);
    CockpitVoiceNotice *notice = noticeOver(*read);
    for (const SourceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every field is written for every row, the unset ones too, and told once at the end, so
        // the notice never sees a mixture of two rows.
        voice.trouble = c.trouble;
        voice.cause = c.cause;
        voice.deaf = c.deaf;
        voice.listening = c.listening;
        voice.fell = c.fellBack;
        voice.tell();
        // Without a notice the widget must be hidden, not merely empty. The checks further down
        // read the notice's contents, so such a row leaves the loop here.
        if (!c.text) {
            EXPECT_FALSE(notice->notice());
            EXPECT_TRUE(notice->isHidden());
            continue;
        }
        ASSERT_TRUE(notice->notice());
        EXPECT_EQ(notice->notice()->message, *c.text);
        // Trouble at the voice source offers no button, not even in the row with the permission
        // cause, although the same cause on the follower's side leads to the privacy page.
        EXPECT_FALSE(notice->notice()->remedy);
        ASSERT_NE(notice->bar(), nullptr);
        EXPECT_EQ(notice->bar()->objectName(), u"cockpit-voice-source-notice"_s);
        EXPECT_FALSE(notice->isHidden());
        // The dock is laid out from the size hints of its parts, so a notice with a hint of zero
        // would be given no room.
        EXPECT_GT(notice->sizeHint().height(), 0);
    }
}

// Lets both kinds of trouble stand at once: the source's notice is shown first, and dismissing it
// uncovers the follower's, which brings its remedy back.
TEST_F(CockpitVoiceNoticeTest, TheVoiceSourceTroubleComesFirstAndDismissingItShowsTheFollowNotice)
{
    const auto read = startRead(FollowMode::rirurOzari);
    CockpitVoiceNotice *notice = noticeOver(*read);
    troubleFollow(FollowPhase::packNeeded);
    voice.trouble = u"studio-mac"_s;
    voice.tell();
    ASSERT_TRUE(notice->notice());
    EXPECT_TRUE(notice->notice()->voiceSource);
    EXPECT_EQ(notice->remedyButton(), nullptr);

    // A click on the bar, away from its text's end.
    click(notice->bar(), QPoint(4, 4));
    EXPECT_EQ(voice.dismissals, 1);
    // The one click is told to the follower as well as to the voice source. The follower still
    // needs its pack afterwards, so there is a notice left to show.
    EXPECT_TRUE(follow->calls.contains(u"dismiss notice"_s));
    ASSERT_TRUE(notice->notice());
    EXPECT_FALSE(notice->notice()->voiceSource);
    EXPECT_EQ(
        notice->notice()->message,
        u"Following your voice in this language needs a speech pack. Press \u25b6 to download it, or get it "
        u"in Settings."_s);
    EXPECT_EQ(notice->notice()->remedy, VoiceRemedy::voice);
    // The bar for the voice source carries an object name and this one has none, which shows that
    // the bar itself was replaced and not just its text.
    EXPECT_TRUE(notice->bar()->objectName().isEmpty());
}

// One state of the follower and the remedy it must offer. An unset label leaves the button's
// wording unchecked, while an empty line means that no detail text may show.
struct RemedyCase {
    const char *name;
    FollowPhase phase;
    std::optional<VoiceCause> cause;
    std::optional<QString> detail;
    std::optional<QString> nothingHeard;
    VoiceRemedy remedy;
    std::optional<QString> label;
    QString line;
};

// The remedy hangs on phase and cause together: recogniserStopped gives retry in the error phase
// but again while the follower is listening. Details arrive raw and are shown trimmed, so "
// engine 3 exited\n" must read "engine 3 exited".
TEST_F(CockpitVoiceNoticeTest, EachFollowTroubleOffersItsRemedyAndTheButtonCarriesItOut)
{
    const RemedyCase cases[] = {
        {"voice blocked",
         FollowPhase::voiceBlocked,
         VoiceCause::permission,
         {},
         {},
         VoiceRemedy::privacy,
         {},
         {}},
        {"dictation off",
         FollowPhase::dictationOff,
         VoiceCause::dictationOff,
         {},
         {},
         VoiceRemedy::dictation,
         {},
         {}},
        {"no pack", FollowPhase::packNeeded, {}, {}, {}, VoiceRemedy::voice, u"Voice & engines"_s, {}},
        {"engine failed",
         FollowPhase::error,
         VoiceCause::recogniserStopped,
         u"  engine 3 exited\n"_s,
         {},
         VoiceRemedy::retry,
         u"Voice"_s,
         u"engine 3 exited"_s},
        {"recogniser stopped while listening",
         FollowPhase::listening,
         VoiceCause::recogniserStopped,
         {},
         {},
         VoiceRemedy::again,
         u"Try again"_s,
         {}},
        {"hears nothing",
         FollowPhase::listening,
         {},
         {},
         u" Monitor of Built-in Audio "_s,
         VoiceRemedy::sound,
         {},
         u"Monitor of Built-in Audio"_s},
    };
    const auto read = startRead(FollowMode::rirurOzari);
    CockpitVoiceNotice *notice = noticeOver(*read);
    // Listening again reaches a follower that runs.
    follow->running = true;
    for (const RemedyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both details are set ahead of troubleFollow, because that call makes the report. Set
        // after it, they would be missing from the notice checked in this row.
        follow->detail = c.detail;
        follow->nothingHeard = c.nothingHeard;
        troubleFollow(c.phase, c.cause);
        ASSERT_TRUE(notice->notice());
        EXPECT_FALSE(notice->notice()->voiceSource);
        EXPECT_EQ(notice->notice()->remedy, c.remedy);
        EXPECT_EQ(detailLine(*notice), c.line);
        auto *button = qobject_cast<DeskButton *>(notice->remedyButton());
        ASSERT_NE(button, nullptr);
        if (c.label) {
            EXPECT_EQ(button->label(), *c.label);
        }
        EXPECT_EQ(notice->reportButton(), nullptr) << "no crash-report ask is registered";

        // The pages, the counter and the follower's calls pile up over the rows, so each is noted
        // before the click and the checks look at the growth, not the total.
        const auto pages = launcher->pages.size();
        const int settings = voiceSettingsOpened;
        const int reselects = int(follow->calls.filter(u"reselect"_s).size());
        click(button);
        switch (c.remedy) {
        case VoiceRemedy::privacy:
            ASSERT_EQ(launcher->pages.size(), pages + 1);
            EXPECT_EQ(launcher->pages.back(), SystemSettingsPage::microphonePrivacy);
            break;
        case VoiceRemedy::dictation:
            ASSERT_EQ(launcher->pages.size(), pages + 1);
            EXPECT_EQ(launcher->pages.back(), SystemSettingsPage::dictation);
            break;
        case VoiceRemedy::sound:
            ASSERT_EQ(launcher->pages.size(), pages + 1);
            EXPECT_EQ(launcher->pages.back(), SystemSettingsPage::sound);
            break;
        case VoiceRemedy::voice:
            EXPECT_EQ(voiceSettingsOpened, settings + 1);
            break;
        case VoiceRemedy::again:
            // Asks only that the click made the follower reselect at least once; how many calls
            // that takes is left open.
            EXPECT_GT(int(follow->calls.filter(u"reselect"_s).size()), reselects)
                << follow->calls.join(u", ").toStdString();
            break;
        // Nothing is checked for these two here: retry has its own test below, and no row offers
        // lightPack.
        case VoiceRemedy::retry:
        case VoiceRemedy::lightPack:
            break;
        }
        // The read started in this mode, and no remedy may move it out of it, retry included.
        EXPECT_EQ(read->mode(), FollowMode::rirurOzari);
    }
}

// Presses retry from both modes and expects the same mode afterwards. A remedy that simply toggled
// would be right from autoScroll and wrong from rirurOzari, which is why both are tried.
TEST_F(CockpitVoiceNoticeTest, RetryLeadsBackToVoiceFollowingOnlyFromAutoScroll)
{
    for (const FollowMode mode : {FollowMode::rirurOzari, FollowMode::autoScroll}) {
        SCOPED_TRACE(enumName(mode).toStdString());
        const auto read = startRead(mode);
        CockpitVoiceNotice *notice = noticeOver(*read);
        troubleFollow(FollowPhase::error, VoiceCause::recogniserStopped);
        ASSERT_TRUE(notice->notice());
        ASSERT_EQ(notice->notice()->remedy, VoiceRemedy::retry);
        click(notice->remedyButton());
        EXPECT_EQ(read->mode(), FollowMode::rirurOzari);
        // The window owns the notice and outlives the loop, so without this the first notice would
        // still be following the signal during the second round.
        delete notice;
    }
}

// A notice that is rebuilt at every notification would take its buttons away under the pointer, so
// the bar must stay the same widget for as long as its contents do.
TEST_F(CockpitVoiceNoticeTest, TheNoticeIsDrawnAgainOnlyWhenItChanges)
{
    const auto read = startRead(FollowMode::rirurOzari);
    CockpitVoiceNotice *notice = noticeOver(*read);
    troubleFollow(FollowPhase::packNeeded);
    // QPointer turns null when the bar is deleted, so a replacement can't pass for the old bar by
    // landing at the same address.
    const QPointer<QWidget> bar = notice->bar();
    ASSERT_TRUE(bar);
    // A move of the read and a repeated report both notify, yet neither alters what the notice has
    // to say.
    read->seekTo(5);
    follow->report();
    EXPECT_EQ(notice->bar(), bar.data()) << "a move of the read keeps the bar and its buttons";

    troubleFollow(FollowPhase::idle);
    EXPECT_FALSE(notice->notice());
    EXPECT_EQ(notice->bar(), nullptr);
    EXPECT_TRUE(notice->isHidden());
}

// Follows the report button through its life: absent while the trouble shows but no failure is
// filed, present once one is in hand, and gone after the user's answer, with the notice itself
// still standing.
TEST_F(CockpitVoiceNoticeTest, SendReportIsOfferedOnlyForTheFailureInHandAndGoesOnceAnswered)
{
    // Has three states: unset until the user answers, then true or false. The store below reads
    // and writes it by reference, so the test sees the answer as it is saved.
    std::optional<bool> crashAnswer;
    const auto ask = std::make_shared<AskAtFailure>(AskAtFailureSettings{
        .reporter = nullptr,
        .throttle = CrashThrottle::inMemory(clock),
        .consent = std::make_shared<DesktopCrashConsent>(
            CrashAnswerStore{.read = [&crashAnswer] { return crashAnswer; },
                             .write = [&crashAnswer](std::optional<bool> given) { crashAnswer = given; }}),
        .sendOnce = {},
        .askable = true});
    // The same object also goes to the notice, so the services and the notice share one failure in
    // hand.
    engine.services().add(ask);
    const auto read = startRead(FollowMode::rirurOzari);
    CockpitVoiceNotice *notice = noticeOver(*read, ask);
    troubleFollow(FollowPhase::error, VoiceCause::recogniserStopped);
    ASSERT_TRUE(notice->notice());
    EXPECT_EQ(notice->reportButton(), nullptr) << "nothing in hand yet";

    auto filing = ask->file(ReportInHand{.where = u"engine_failed"_s,
                                         .tags = {{u"surface"_s, u"desktop"_s},
                                                  {u"cause"_s, u"recogniser_stopped"_s}},
                                         .fingerprint = {u"engine-fault"_s, u"failed"_s, u"t-one"_s}},
                            true);
    // waitFor carries the task through to its result, so the button is looked up only once the
    // filing is settled.
    ASSERT_EQ(QCoro::waitFor(filing), FailureFiling::offered);
    QWidget *report = notice->reportButton();
    ASSERT_NE(report, nullptr) << "the ask's change rebuilds the notice";
    EXPECT_EQ(report->objectName(), u"cockpit.report"_s);
    // The report button lies to the left of the remedy. The coordinates are each relative to the
    // button's parent, so they compare only while both sit in the same one.
    EXPECT_LT(report->geometry().right(), notice->remedyButton()->geometry().left());

    click(report);
    DeskModalOverlay *card = nullptr;
    // The card may open after the click has returned, so the window is searched until it turns up.
    // An overlay that is already closing is passed over.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *child : window->findChildren<QWidget *>())
            if (auto *layer = dynamic_cast<DeskModalOverlay *>(child); layer && !layer->isClosing())
                card = layer;
        return card != nullptr;
    }));
    QWidget *never = card->findChild<QWidget *>(u"crash.answer.never"_s);
    ASSERT_NE(never, nullptr);
    click(never);
    ASSERT_TRUE(waitUntil([&] { return crashAnswer.has_value(); }));
    // An unset answer doesn't equal false, so this holds only for a refusal that was really
    // stored.
    EXPECT_EQ(crashAnswer, false);
    ASSERT_TRUE(waitUntil([&] { return notice->reportButton() == nullptr; })) << "answered: the button goes";
    EXPECT_TRUE(notice->notice()) << "the trouble itself is still shown";
}

} // namespace
