// The studio page's state over the real hub in memory, a real read and the
// real show: what it gives the hub, the doors it binds and lets go, and the
// live reading it binds only to the script the editor shows.
#include "shell_page_fixture.h"

#include "kestrovale/shell_page/shell_page.h"
#include "kestrovale/shell_page/shell_page_state.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/notices/notice_host_model.h"
#include "kestrovale/desktop/testing/voice_read_fixture.h"
#include "kestrovale/desktop_ai/testing/desktop_ai_bench.h"
#include "kestrovale/desktop_ai_view/desk_ai_offer.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/devices/devices_list_card.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/hotkeys/station_door.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/project_store/project_repository.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/read/local_screens.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"
#include "kestrovale/voice_source/editor_voice_source.h"
#include "kestrovale/windows/native_desktop_windows.h"

#include <QLabel>
#include <QSemaphore>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::HubFixture;
using testing::HubLan;
using testing::resultOf;
using testing::waitUntil;

// Adds nothing to the shared fixture. It gives the tests their suite name and is the base on which
// the AI offer and project fixtures build their own SetUp, so a change here reaches all three
// suites.
class ShellPageStateTest : public testing::ShellPageFixture
{};

// The page is made without withWindows(), which is the only difference from the next test. Having
// no service must mean less to offer, not a failure: the show still exists and the choices still
// answer.
TEST_F(ShellPageStateTest, WithoutTheWindowsServiceThereAreNoScreensOrStripsAndNoDisplaysToOffer)
{
    ShellPageState &state = page().state();
    ASSERT_TRUE(state.show());
    EXPECT_EQ(state.localScreens(), nullptr);
    for (const DeviceRow &row : state.show()->rows())
        EXPECT_NE(row.relation, DeviceRelation::display) << row.id.toStdString();
    const ScreenChoices choices = hubChoices();
    EXPECT_FALSE(choices.hostsStrips);
    // Two things are told apart here: a callable that is there and returns an empty list, and no
    // callable at all. The assert comes first because the next line calls it.
    ASSERT_TRUE(choices.ownDisplays) << "the hub still asks, and hears of none";
    EXPECT_TRUE(resultOf(choices.ownDisplays()).isEmpty());
}

TEST_F(ShellPageStateTest, WithTheWindowsServiceThisComputersScreensAreShowTargetsAndTheHubHostsStrips)
{
    // Comes before page(), so that the service is already there when the page's state is built.
    withWindows();
    ShellPageState &state = page().state();
    ASSERT_TRUE(state.localScreens());
    const ScreenChoices choices = hubChoices();
    EXPECT_TRUE(choices.hostsStrips);
}

// Follows one page through its life: every door it binds is checked while it lives, then the same
// doors are checked again after dispose(). The state object itself stays alive, so what changes
// comes from dispose() and not from destruction.
TEST_F(ShellPageStateTest, WhileThePageLivesItsDoorsAreBoundAndAfterItGoesNoneIsAndNothingListens)
{
    withWindows();
    ShellPageState &state = page().state();
    EXPECT_TRUE(showListDoor->isBound());
    ASSERT_NE(operatorSlot->current(), nullptr);
    EXPECT_FALSE(operatorSlot->current()->canOperate()) << "no read";
    EXPECT_TRUE(stationDoor().hasHandler());

    // The count is read straight after the emit, with no event loop in between, so the hub's
    // change must reach rebuildWanted synchronously. A queued connection would leave it at 0.
    int rebuilds = 0;
    QObject::connect(&state, &ShellPageState::rebuildWanted, [&rebuilds] { ++rebuilds; });
    Q_EMIT hubs.hub->changed();
    EXPECT_EQ(rebuilds, 1) << "the hub's change rebuilds the page";

    state.dispose();
    EXPECT_FALSE(showListDoor->isBound());
    EXPECT_FALSE(showListDoor->open(talk)) << "the prompter opens a display window itself";
    EXPECT_EQ(operatorSlot->current(), nullptr);
    EXPECT_FALSE(stationDoor().hasHandler());
    // Two different sources are fired after dispose(), the hub and the app state. The count is
    // still the 1 from before it, so neither one leads to a rebuild any more.
    Q_EMIT hubs.hub->changed();
    appState->openEditor(talk.id());
    EXPECT_EQ(rebuilds, 1) << "no listener of the page is left";
    // The screen choices stay until the next page replaces them.
    const ScreenChoices choices = hubChoices();
    // The callable outlives the disposed state, so it has to cope with being called late: it
    // answers false instead of reaching into a page that has gone.
    ASSERT_TRUE(choices.strip);
    EXPECT_FALSE(choices.strip(u"phone"_s));
}

// Two pages overlap and the older one goes last in line but first in time. Each may let go only of
// what is still its own; a dispose() that simply cleared the doors would take them from the second
// page.
TEST_F(ShellPageStateTest, APageThatGoesAfterTheNextOneStartedLeavesThatOnesDoors)
{
    ShellPage &first = page();
    ShellPage &second = page();
    // Kept for an identity check: after the first page goes, the slot must hold this very door,
    // not just some door.
    OperatorDoor *secondDoor = operatorSlot->current();
    ASSERT_NE(secondDoor, nullptr);

    first.state().dispose();
    EXPECT_TRUE(showListDoor->isBound());
    EXPECT_EQ(operatorSlot->current(), secondDoor);
    EXPECT_TRUE(stationDoor().hasHandler());

    second.state().dispose();
    EXPECT_FALSE(showListDoor->isBound());
    EXPECT_EQ(operatorSlot->current(), nullptr);
    EXPECT_FALSE(stationDoor().hasHandler());
}

// The second openList comes before any event is processed, so the guard against a second list must
// already hold while the first is still opening, not only once it is shown.
TEST_F(ShellPageStateTest, TheListButtonPressedTwiceOpensOneListAndAPageThatGoesClosesTheDoorOnIt)
{
    ShellPageState &state = page().state();
    state.openList(talk);
    state.openList(talk);
    ASSERT_TRUE(waitUntil([&] { return state.showListOpen(); }));
    // The search by object name covers the whole window, so a second list hidden behind the first
    // would make this 2.
    EXPECT_EQ(window->findChildren<QWidget *>(devicesListKey.toString()).size(), 1);

    // Closed, it opens again.
    QWidget *close = window->findChild<QWidget *>(devicesListCloseKey.toString());
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !state.showListOpen(); }));
    // The script is optional: with nullopt the list opens for no script in particular. Opening it
    // at all shows that the guard against a second list was released by the close.
    state.openList(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return state.showListOpen(); }));

    // Reading mode takes the page away while its list is open.
    pages.clear();
    // After the clear, `state` refers to a page that is gone, so only the door, which the fixture
    // holds, is asked.
    EXPECT_FALSE(showListDoor->open(talk));
}

TEST_F(ShellPageStateTest, AnOfflineEditKeptAsALocalTextIsToldAsAWarningWhileThePageLives)
{
    // The window owns the host as its Qt parent, so the test never deletes it.
    auto *notices = new KestrovaleNoticeHost(window.get());
    ShellPageState &state = page().state();
    ASSERT_TRUE(hubs.hub->texts());
    const HubDraftConflict conflict{.deviceId = u"phone"_s,
                                    .scriptId = talk.id(),
                                    .copy = talk.withId(u"l1"_s)};
    // The same conflict is sent twice in this test, once while the page lives and once after
    // dispose(). Only the first may become a notice.
    Q_EMIT hubs.hub->texts()->conflicts(conflict);
    const std::optional<NoticeId> notice = notices->model()->current();
    ASSERT_TRUE(notice);
    const std::optional<NoticeEntryInfo> entry = notices->model()->entry(*notice);
    EXPECT_EQ(entry->text,
              u"This changed on the device while you were offline — your version was kept as a copy "
              u"on this computer."_s);
    EXPECT_EQ(entry->tone, NoticeTone::warning);

    state.dispose();
    // The first notice has to go before the second conflict is sent, or current() would still
    // return it and the last check could not tell an old notice from a new one.
    notices->model()->dismiss(*notice);
    Q_EMIT hubs.hub->texts()->conflicts(conflict);
    EXPECT_FALSE(notices->model()->current()) << "the page that went tells nothing";
}

/// The on-device model's offer is due: the AI fits this computer and this
/// is the second launch.
class ShellPageAiOfferTest : public ShellPageStateTest
{
protected:
    // The base SetUp runs first because it provides the engine used here. The AI and the launch
    // count are in place before a test makes its page, so the page finds the offer already due.
    void SetUp() override
    {
        ShellPageStateTest::SetUp();
        bench.registered();
        engine.services().add(bench.ai());
        resultOf(engine.preferences().setInt(u"desk.ai.offer.launches.v1"_s, 2));
    }
    // Counts the cards in the window instead of asking the state, so that two cards at once would
    // show up as 2, which a yes-or-no answer would hide.
    int offerCards() const
    {
        return int(window->findChildren<QWidget *>(DeskAiOffer::cardKey.toString()).size());
    }

    testing::DesktopAiBench bench;
};

// The offer needs a change of view back to the library, not just a change in the AI: the first
// changed() and the opening of the editor both pass without a card.
TEST_F(ShellPageAiOfferTest, TheOfferComesOnceTheUserIsBackFromTheEditorAndOnlyOnce)
{
    ShellPageState &state = page().state();
    Q_EMIT bench.ai()->changed();
    appState->openEditor(talk.id());
    // Lets queued work run before the zero is checked; without it a card that was only late would
    // go unnoticed.
    testing::drainEvents();
    EXPECT_EQ(offerCards(), 0) << "no calm moment yet";

    appState->openLibrary();
    ASSERT_TRUE(waitUntil([&] { return offerCards() == 1; }));
    EXPECT_TRUE(state.aiOfferShowing());
    Q_EMIT bench.ai()->changed();
    testing::drainEvents();
    EXPECT_EQ(offerCards(), 1) << "never two at once";
}

// The way back from the editor, which brings the offer in the test above, is not enough while the
// list lies open.
TEST_F(ShellPageAiOfferTest, TheOfferWaitsForTheDialogOverThePageToClose)
{
    ShellPageState &state = page().state();
    state.openList(talk);
    ASSERT_TRUE(waitUntil([&] { return state.showListOpen(); }));
    appState->openEditor(talk.id());
    appState->openLibrary();
    testing::drainEvents();
    EXPECT_EQ(offerCards(), 0) << "a dialog lies over the page";

    QTest::mouseClick(window->findChild<QWidget *>(devicesListCloseKey.toString()), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !state.showListOpen(); }));
    // The AI's change is sent again once the dialog is closed, so the test shows that the offer
    // can still come after being held back. It does not show that closing alone brings it.
    Q_EMIT bench.ai()->changed();
    EXPECT_TRUE(waitUntil([&] { return offerCards() == 1; }));
}

/// Two projects in a store of their own.
class ShellPageProjectTest : public ShellPageStateTest
{
protected:
    // The store and the labs switch are set before any page is made. Both projects are created
    // here, while no fault is set on the files, so their creation is never held up.
    void SetUp() override
    {
        ShellPageStateTest::SetUp();
        engine.services().add(projects);
        // The video editor is a lab.
        appState->setLabsMontage(true);
        first = resultOf(projects->create()).value();
        second = resultOf(projects->create()).value();
    }

    /// Holds the read of the first project's file until `letFirstLoad`.
    void holdFirstsLoad()
    {
        // Used to delay, not to fail: nullopt means no error, so the read goes on once acquire()
        // returns. The read must run on another thread than the test's, since the test's thread is
        // the one that releases it.
        files->setFault([this](const QString &operation, const QString &path) -> std::optional<std::errc> {
            if (operation == u"read"_s && path.contains(first.id))
                firstsRead.acquire();
            return std::nullopt;
        });
    }
    // One release lets one read through; a second read of the first project's file would wait
    // again.
    void letFirstLoad() { firstsRead.release(); }

    // Declared before `projects`, whose initializer takes it: members are initialized in
    // declaration order. Sharing the one object lets a fault set here reach the repository's
    // reads.
    std::shared_ptr<testing::ScriptedFileSystem> files = std::make_shared<testing::ScriptedFileSystem>();
    std::shared_ptr<ProjectRepository> projects = std::make_shared<ProjectRepository>(
        folder.filePath(u"projects"_s), ProjectRepositorySettings{.files = files});
    // Starts with no permits, so the first acquire() waits until letFirstLoad().
    QSemaphore firstsRead;
    ProjectDoc first;
    ProjectDoc second;
};

// Both projects are asked for before the first one's read may finish, so its result arrives when
// it is no longer wanted and must be dropped.
TEST_F(ShellPageProjectTest, AProjectChosenWhileAnotherLoadsIsTheOnlyOneShown)
{
    ShellPageState &state = page().state();
    QStringList seen;
    // Records the project at each rebuild. A first project shown for a moment and then replaced
    // would stay in the list, although the final state would look right.
    QObject::connect(&state, &ShellPageState::rebuildWanted, [&] {
        if (state.project())
            seen.append(state.project()->id);
    });
    holdFirstsLoad();
    appState->openProject(first.id);
    appState->openProject(second.id);
    // The first project's load ends while the second is the one asked for.
    letFirstLoad();
    ASSERT_TRUE(waitUntil([&] { return state.project().has_value(); }));
    // Gives a late result of the first load the chance to replace the second before the checks.
    testing::drainEvents();
    EXPECT_EQ(state.project()->id, second.id);
    // The exact list also rules out a second rebuild with the same project, which would give two
    // entries.
    EXPECT_EQ(seen, QStringList{second.id});

    appState->openLibrary();
    EXPECT_FALSE(state.project()) << "the video editor is not shown";
}

// The id is taken from a project that existed, then removed, so the load finds nothing. The page
// must move to the projects view and not stay on an editor without a project.
TEST_F(ShellPageProjectTest, AProjectDeletedMeanwhileLandsOnTheProjects)
{
    ShellPageState &state = page().state();
    ASSERT_TRUE(resultOf(projects->remove(first.id)));
    appState->openProject(first.id);
    ASSERT_TRUE(waitUntil([&] { return appState->view() == ShellView::projects; }));
    EXPECT_FALSE(state.project());
}

TEST_F(ShellPageStateTest, TheLiveReadingFollowsTheCurrentReadOnlyWhileTheEditorShowsItsScript)
{
    ShellPageState &state = page().state();
    appState->openEditor(talk.id());
    const std::shared_ptr<PrompterSession> read = start(other, services(false), {.startPaused = true});
    // Set before the first check, so that the script shown in the editor is what decides between
    // the two results that follow.
    read->setLedFromEditor(true);
    EXPECT_FALSE(state.liveReading().isLive()) << "the editor shows another script";

    appState->openEditor(other.id());
    ASSERT_TRUE(state.liveReading().isLive());
    EXPECT_EQ(state.liveReading().liveScreens(), 0) << "no display member and no device: the zero form";

    appState->openLibrary();
    EXPECT_FALSE(state.liveReading().isLive()) << "only the editor binds it";
    appState->openEditor(other.id());
    ASSERT_TRUE(state.liveReading().isLive());
    // The editor still shows the read's script here, so it is the end of the read alone that
    // unbinds the live reading.
    resultOf(read->end());
    EXPECT_FALSE(state.liveReading().isLive());
}

TEST_F(ShellPageStateTest, TheVoiceSourceDrivesWhicheverReadIsCurrentUntilThePageGoes)
{
    ShellPageState &state = page().state();
    ASSERT_TRUE(state.voiceSource());
    // Kept as a plain pointer to compare identities: the same source has to move from the first
    // read to the second.
    const ReadVoiceDrive *source = state.voiceSource();
    const std::shared_ptr<PrompterSession> first = start(talk, services(false), {.startPaused = true});
    EXPECT_EQ(first->voiceDrive(), source) << "whatever the editor shows";
    first->setLedFromEditor(true);
    EXPECT_NE(state.voiceSource()->session(), nullptr) << "a read the editor leads is the source's to drive";

    // The first read is not ended by the test. Starting another one is enough to take the source
    // from it.
    const std::shared_ptr<PrompterSession> second = start(other, services(false), {.startPaused = true});
    EXPECT_EQ(first->voiceDrive(), nullptr);
    EXPECT_EQ(second->voiceDrive(), source);
    // The test holds the read by shared_ptr, so it outlives the page. A drive left on it would
    // point to the source of a page that is gone.
    pages.clear();
    EXPECT_EQ(second->voiceDrive(), nullptr) << "the page lets go of the read as it goes";
}

TEST_F(ShellPageStateTest, TheStationSaysThisComputerListensWithTheMicrophoneChosenInTheSettings)
{
    // The list of microphones is given by a coroutine with two fixed entries, so the test does not
    // depend on the computer's own devices.
    auto microphones = std::make_shared<DesktopVoiceMicrophones>(
        engine.preferences(), []() -> QCoro::Task<QList<CaptureEndpoint>> {
            co_return QList<CaptureEndpoint>{{.id = u"sys"_s, .name = u"Built-in microphone"_s},
                                             {.id = u"usb"_s, .name = u"USB microphone"_s}};
        });
    resultOf(microphones->refresh());
    engine.services().add(microphones);
    ShellPageState &state = page().state();
    ASSERT_TRUE(state.stationParts());
    EXPECT_EQ(state.stationParts()->listens(), u"This computer"_s) << "no choice names no microphone";

    // The choice is an id, and the label shows the name that the refreshed list has for it: "usb"
    // becomes "USB microphone". The same page and parts answer, so the label follows the choice
    // without a rebuild.
    resultOf(microphones->choose(u"usb"_s));
    EXPECT_EQ(state.stationParts()->listens(), u"This computer · USB microphone"_s);
}

// The returned bool tells whether the page took the step. False, as with no live read, leaves the
// key to its other use.
TEST_F(ShellPageStateTest, TheStationsKeysStepTheLiveReadAndElseKeepTheirUseInTheRead)
{
    ShellPageState &state = page().state();
    EXPECT_FALSE(stationDoor().stepBlock(1)) << "no live read";
    EXPECT_FALSE(stationDoor().toTop());
    EXPECT_FALSE(stationDoor().undoJump());

    appState->openEditor(talk.id());
    const std::shared_ptr<PrompterSession> read = start(talk, services(false), {.startPaused = true});
    read->setLedFromEditor(true);
    ASSERT_TRUE(state.liveReading().isLive());
    EXPECT_TRUE(stationDoor().stepBlock(1));
    // The step is accepted at once but the block changes later, hence the waits: the read goes
    // from block 1 to 2, and undoJump brings it back to 1.
    ASSERT_TRUE(waitUntil([&] { return state.liveReading().block() == 2; }));
    EXPECT_TRUE(stationDoor().undoJump()) << "back before the step";
    ASSERT_TRUE(waitUntil([&] { return state.liveReading().block() == 1; }));
    EXPECT_TRUE(stationDoor().toTop());
}

// Two pages in turn, one on each side of the setting. The first is cleared before the tick
// changes, so the second is built with the new value.
TEST_F(ShellPageStateTest, ATextPlayedGoesToTheShowListWhenThisComputerDoesNotReadAndNoDeviceCanStart)
{
    ShellPageState &reading = page().state();
    reading.launchPrompter(talk);
    // Lets a list that was wrongly on its way open before its absence is checked.
    testing::drainEvents();
    EXPECT_FALSE(reading.showListOpen()) << "this computer reads it";
    pages.clear();

    StandingTicks(engine.preferences()).setThisDeviceReads(false);
    ShellPageState &state = page().state();
    state.launchPrompter(other);
    EXPECT_TRUE(waitUntil([&] { return state.showListOpen(); }));
}

TEST_F(ShellPageStateTest, ReadingHereDoesNothingWhenTheReadIsAlreadyWhereAsked)
{
    ShellPageState &state = page().state();
    state.readHere(true);
    EXPECT_FALSE(state.readingHere()) << "no read";

    MainWindowRead &here = MainWindowRead::of(engine);
    const std::shared_ptr<PrompterSession> first = start(talk, services(false), {.startPaused = true});
    // The task is not awaited, yet readingHere() is asserted on the next line, so show() has to
    // set the session before it first suspends.
    detach(here.show(first, nullptr));
    ASSERT_TRUE(state.readingHere());
    state.readHere(true);
    EXPECT_EQ(here.session(), first.get()) << "shown here already";

    // Turning it off takes the read from the main window only; the test's shared_ptr still holds
    // the session.
    state.readHere(false);
    EXPECT_EQ(here.session(), nullptr);
    // Not shown here any more: off again does nothing.
    state.readHere(false);
    EXPECT_EQ(here.session(), nullptr);
}

} // namespace
} // namespace kestrovale
