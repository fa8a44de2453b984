/*
 * Tests the window frame, that is the title bar and the navigation rail, by driving widgets under
 * a bare root with fakes in place of the window manager, the pack store and the desktop windows.
 * The fixture puts the palette, the locale and the app state on the root, and frame widgets made
 * below it pick them up from there. A test changes that state or a fake, or clicks a part found by
 * its object name, then checks what the widget shows or what the fake recorded. Services and the
 * update gate are set up before the bar that shows them. Teardown removes widgets first, then ends
 * transfers and waits for stored preferences.
 */
#include "kestrovale/shell_frame/nav_spine.h"
#include "kestrovale/shell_frame/shell_titlebar.h"
#include "kestrovale/shell_frame/strip_mark.h"
#include "kestrovale/shell_frame/voice_downloads_button.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop/testing/session_fakes.h"
#include "kestrovale/desktop/testing/test_engine.h"
#include "kestrovale/engine/testing/fake_window_management.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/read/strip_desk.h"
#include "kestrovale/shell/app_state_scope.h"
#include "kestrovale/shell/window_caption_buttons.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/update/desk_update_gate.h"
#include "kestrovale/update/desk_update_icon.h"

#include <gtest/gtest.h>

#include <QLayout>
#include <QTest>

#include <functional>
#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The main window's root over an engine with a fake window manager: the
/// desk palette, the English catalog and the app state's scope.
class ShellFrameTest : public TestFixture
{
protected:
    // The scopes go on the root before any child exists, because a frame widget looks for them
    // through its parents and a missing app state stops the program.
    ShellFrameTest()
    {
        DeskThemeScope::install(root.get(), DeskColors::dark());
        l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
        AppStateScope::install(root.get(), state);
        // The width matters to the drag test: titlebar() copies it to the bar, whose middle at x =
        // 600 must fall between the two groups of parts.
        root->resize(1200, 400);
    }

    // The order is the point here: widgets, then transfers, then preferences. Members are
    // destroyed only after this body, so the state, the gate and the fakes are still alive while
    // the widgets go.
    ~ShellFrameTest() override
    {
        // Widgets go first, so none of them reacts to the transfers being ended below.
        root.reset();
        // Transfers still waiting end before their manager does; ending one
        // may start another. A kept transfer holds the manager's suspended
        // download, which holds the store: the list is let go at the end.
        for (int round = 0; round < 10; ++round) {
            // Stays false in a round that finds no unfinished transfer, which ends the loop. The
            // limit of ten rounds keeps a chain of restarted transfers from hanging the teardown.
            bool ended = false;
            // Walks a copy of the list, because ending a transfer may add another to the original
            // and invalidate the iteration. A newcomer is picked up in the next round.
            for (const auto &transfer : std::vector(store->transfers))
                if (!transfer->result) {
                    store->finish(transfer, StoreFailure::cancelled());
                    ended = true;
                }
            // Lets the waiting coroutines resume after their transfers have ended; whatever they
            // start is then seen by the next round.
            drainEvents();
            if (!ended)
                break;
        }
        store->transfers.clear();
        store->lastStillFailed = {};
        // Writes land in order: once this one is on disk, the state's are
        // too, before the folder goes.
        QCoro::waitFor(test.engine.preferences().setBool(u"test.settled"_s, true));
    }

    // Without this call the engine has no speech manager, which is a case of its own below.
    // Startup cleanup is off, so the transfers in the store come from what the test starts.
    void registerSpeech()
    {
        speech = std::make_shared<SpeechModelManager>(SpeechModelCatalog::builtInRecognisers(), store,
                                                      SpeechModelManagerSettings{.runStartupCleanup = false});
        test.engine.services().add(speech);
    }

    /// A gate that holds a newer build than this one: the icon shows.
    void registerGate()
    {
        const DeskUpdatePolicy newer{.state = DeskUpdateState::optional, .forBuild = 812, .latest = 900};
        // The policy has to be stored before the gate is made, since restore() is what brings it
        // in. Its forBuild is 812, the same number the build callback reports, and its latest is
        // 900, so an update is on offer.
        QCoro::waitFor(test.engine.preferences().setText(DeskUpdateGate::policyKey.toString(),
                                                         newer.encode()));
        gate = std::make_unique<DeskUpdateGate>(
            std::make_shared<DeskUpdateClient>(), test.engine.preferences(),
            DeskUpdateGateSettings{.language = [] { return u"en"_s; },
                                   .build = []() -> QCoro::Task<std::optional<DeskUpdateBuild>> {
                                       co_return DeskUpdateBuild{812, u"1.4.0"_s};
                                   },
                                   .channel = []() -> QCoro::Task<std::optional<DeskInstallChannel>> {
                                       co_return DeskInstallChannel::linuxDirect;
                                   }});
        // Waits for the restore, so that a bar made afterwards finds the gate already holding the
        // policy.
        QCoro::waitFor(gate->restore());
    }

    // Makes a bar owned by the root, so a test need not delete it. It is sized by hand because the
    // root has no layout to do so. Pointers in the inputs must outlive the bar; the tests pass
    // fixture members, which do.
    ShellTitlebar *titlebar(ShellTitlebarInputs inputs = {})
    {
        auto *bar = new ShellTitlebar(test.engine, std::move(inputs), root.get());
        bar->resize(root->width(), ShellTitlebar::barHeight);
        root->show();
        return bar;
    }

    /// The lookup keys of the bar's shown parts, from the start edge.
    static QStringList shownKeys(const ShellTitlebar *bar)
    {
        // Reads the bar's own row only: spacers have no widget and are skipped, and a composite
        // such as the caption buttons counts as one key. isVisibleTo asks whether a part is hidden
        // relative to the bar, so the answer doesn't depend on the root being on screen.
        QStringList keys;
        const QLayout *row = bar->layout();
        for (int i = 0; i < row->count(); ++i)
            if (const QWidget *part = row->itemAt(i)->widget(); part && part->isVisibleTo(bar))
                keys.append(part->objectName());
        return keys;
    }

    // Searches all levels below the widget, so buttons nested in a composite are found too. The
    // result is null when no child has both the name and the type, and one test relies on that.
    template <class Widget = QWidget>
    static Widget *part(const QWidget *in, const QString &key)
    {
        return in->findChild<Widget *>(key);
    }

    static void tap(QWidget *widget)
    {
        // A failed assertion leaves only this helper: the test is marked as failed but goes on
        // with its next line.
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }

    /// The i-th recogniser of the catalogue, starting to download.
    std::shared_ptr<FakePackStore::Transfer> startDownload(int index)
    {
        // No events are drained before last() is read, so this counts on the download having
        // reached the store by the time the call returns. The task is kept in the fixture along
        // with the others.
        downloads.push_back(speech->download(SpeechModelCatalog::builtInRecognisers()[index]));
        return store->last();
    }

    // Declared before the engine, which is given its address, so that it is destroyed after it.
    FakeWindowManagement windowManager;
    TestEngine test{HostPlugins{.windowManager = &windowManager}};
    // Made from the engine's preferences, hence declared after the engine. The root's scope shares
    // ownership of it, and tests change it directly to play the user's navigation.
    std::shared_ptr<DesktopAppState> state = std::make_shared<DesktopAppState>(test.engine.preferences());
    std::shared_ptr<FakePackStore> store = std::make_shared<FakePackStore>();
    std::shared_ptr<SpeechModelManager> speech;
    std::vector<QCoro::Task<void>> downloads;
    std::unique_ptr<DeskUpdateGate> gate;
    // Bars are given a plain pointer to this, so it must outlast the root, which the destructor
    // guarantees.
    FakeWindows windows;
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
};

// The title bar's parts follow the view and the read; what is not given
// is absent and the rest keeps its order.
TEST_F(ShellFrameTest, TheBarShowsWhatTheViewAndItsInputsCallFor)
{
    const QString wordmark = u"titlebar-wordmark"_s;
    const QStringList end{u"titlebar-theme"_s, u"titlebar-settings"_s, u"titlebar-divider-caption"_s,
                          u"window-caption-buttons"_s};
    // One row of the table: `go` brings the state to a view, the two flags become bar inputs, and
    // `shown` is the exact list of keys from the start edge. For the library with a gate that is
    // sidebar, wordmark, phone, divider, update, theme, settings, caption divider, caption
    // buttons.
    struct Case {
        const char *name;
        std::function<void(DesktopAppState &)> go;
        bool readShown;
        bool gateGiven;
        QStringList shown;
    };
    const QStringList updateAndEnd = QStringList{u"titlebar-update"_s} + end;
    const QStringList phone{u"titlebar-phone"_s, u"titlebar-divider"_s};
    // clang-format off
    const Case cases[] = {
        {"the library", [](DesktopAppState &s) { s.openLibrary(); }, false, true,
         QStringList{u"titlebar-sidebar"_s, wordmark} + phone + updateAndEnd},
        {"the editor", [](DesktopAppState &s) { s.openEditor(u"s1"_s); }, false, true,
         QStringList{wordmark, u"titlebar-ai"_s, u"titlebar-divider"_s} + updateAndEnd},
        {"the editor under a read", [](DesktopAppState &s) { s.openEditor(u"s1"_s); }, true, true,
         QStringList{wordmark, u"titlebar-divider"_s} + updateAndEnd},
        {"the projects", [](DesktopAppState &s) { s.setLabsMontage(true); s.openProjects(); }, false, true,
         QStringList{wordmark} + phone + updateAndEnd},
        {"the video editor", [](DesktopAppState &s) { s.setLabsMontage(true); s.openProject(u"p1"_s); }, false, true,
         QStringList{wordmark} + phone + updateAndEnd},
        {"no update gate", [](DesktopAppState &s) { s.openLibrary(); }, false, false,
         QStringList{u"titlebar-sidebar"_s, wordmark} + phone + end},
    };
    // clang-format on
    registerGate();
    for (const Case &row : cases) {
        // The state is shared by all rows, so the montage lab stays on once the projects row has
        // set it. Each row therefore opens its own view and doesn't lean on the one before.
        row.go(*state);
        ShellTitlebar *bar = titlebar({.updateGate = row.gateGiven ? gate.get() : nullptr,
                                       .readShown = row.readShown,
                                       .desktopWindows = &windows});
        EXPECT_EQ(shownKeys(bar), row.shown) << row.name;
        EXPECT_EQ(bar->height(), 44) << row.name;
        // Bars would otherwise pile up under the same root, each still following the state while
        // later rows change it.
        delete bar;
    }
}

// Compares only the head of the row, so the parts at the far end don't matter. An open strip turns
// three keys into five: its divider and the mark come in between the assistant's toggle and the
// general divider.
TEST_F(ShellFrameTest, TheAssistantsDividerStandsOnlyBeforeAStripMark)
{
    state->openEditor(u"s1"_s);
    ShellTitlebar *bar = titlebar({.desktopWindows = &windows});
    const QStringList before{u"titlebar-wordmark"_s, u"titlebar-ai"_s, u"titlebar-divider"_s};
    EXPECT_EQ(shownKeys(bar).mid(0, 3), before);
    windows.open.insert(StripDesk::castStripId.toString());
    // Adding to the fake's set is silent, so the signal is sent by hand. userCloses below needs no
    // such line.
    Q_EMIT windows.changed();
    const QStringList withStrip{u"titlebar-wordmark"_s, u"titlebar-ai"_s, u"titlebar-divider-ai"_s,
                                u"titlebar-strip"_s, u"titlebar-divider"_s};
    EXPECT_EQ(shownKeys(bar).mid(0, 5), withStrip);
    windows.userCloses(StripDesk::castStripId.toString());
    EXPECT_EQ(shownKeys(bar).mid(0, 3), before);
}

// The view stays the editor throughout. setReadShown changes on a living bar what the readShown
// input sets at creation, so the toggle has to come back when the read ends.
TEST_F(ShellFrameTest, AReadComingOverTheEditorTakesTheAssistantToggleAway)
{
    state->openEditor(u"s1"_s);
    ShellTitlebar *bar = titlebar();
    EXPECT_TRUE(part(bar, u"titlebar-ai"_s)->isVisibleTo(bar));
    bar->setReadShown(true);
    EXPECT_FALSE(part(bar, u"titlebar-ai"_s)->isVisibleTo(bar));
    EXPECT_FALSE(part(bar, u"titlebar-divider-ai"_s)->isVisibleTo(bar));
    bar->setReadShown(false);
    EXPECT_TRUE(part(bar, u"titlebar-ai"_s)->isVisibleTo(bar));
}

TEST_F(ShellFrameTest, TheTogglesFlipTheStateAndShowIt)
{
    int received = 0;
    int settings = 0;
    ShellTitlebar *bar = titlebar({.onReceive = [&] { ++received; }, .onSettings = [&] { ++settings; }});

    auto *sidebar = part<DeskIconButton>(bar, u"titlebar-sidebar"_s);
    // The state starts in the library with the sidebar open, so the button is present and on
    // without any setup.
    EXPECT_TRUE(sidebar->options().on);
    EXPECT_EQ(sidebar->options().tooltip, u"Hide sidebar"_s);
    tap(sidebar);
    EXPECT_FALSE(state->sidebarOpen());
    EXPECT_FALSE(sidebar->options().on);
    EXPECT_EQ(sidebar->options().tooltip, u"Show sidebar"_s);

    auto *theme = part<DeskIconButton>(bar, u"titlebar-theme"_s);
    // The icon stands for the theme a tap would lead to: sun while dark, moon while light.
    EXPECT_EQ(theme->icon(), u"sun"_s); // dark now
    EXPECT_EQ(theme->options().tooltip, u"Theme"_s);
    tap(theme);
    EXPECT_FALSE(state->dark());
    EXPECT_EQ(theme->icon(), u"moon"_s);

    tap(part(bar, u"titlebar-phone"_s));
    EXPECT_EQ(received, 1);
    tap(part(bar, u"titlebar-settings"_s));
    EXPECT_EQ(settings, 1);

    // The assistant's toggle belongs to the editor, so the view changes first; the bar made in the
    // library follows without being rebuilt by the test.
    state->openEditor(u"s1"_s);
    auto *ai = part<DeskIconButton>(bar, u"titlebar-ai"_s);
    EXPECT_FALSE(ai->options().on);
    EXPECT_EQ(ai->options().tooltip, u"AI assistant"_s);
    tap(ai);
    EXPECT_TRUE(state->aiOpen());
    EXPECT_TRUE(ai->options().on);
    // The palette is asked for afresh because the theme tap above has switched it to light since
    // the bar was made.
    EXPECT_EQ(ai->iconColor(), state->colors().accent);
}

TEST_F(ShellFrameTest, TheBarMovesTheWindowAndItsDoubleClickMaximisesOrRestores)
{
    ShellTitlebar *bar = titlebar();
    const QPoint empty(bar->width() / 2, bar->height() / 2); // the flexible space
    // Stops the test if a part ever covers the middle, at (600, 22): the presses below go to the
    // bar itself and would no longer stand for a user's press there.
    ASSERT_EQ(bar->childAt(empty), nullptr);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, empty);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, empty);
    // Compares the whole list, so a press must ask for exactly one move and the release must add
    // nothing.
    EXPECT_EQ(windowManager.calls, QList<QString>{u"startSystemMove"_s});

    // The wordmark is part of the drag area; the buttons are not.
    QWidget *wordmark = part(bar, u"titlebar-wordmark"_s);
    QTest::mousePress(wordmark, Qt::LeftButton, Qt::NoModifier, wordmark->rect().center());
    QTest::mouseRelease(wordmark, Qt::LeftButton, Qt::NoModifier, wordmark->rect().center());
    EXPECT_EQ(windowManager.calls.size(), 2);
    tap(part(bar, u"titlebar-settings"_s));
    EXPECT_EQ(windowManager.calls.size(), 2);

    // Only the last call is compared from here on, so any move requested during the double click
    // doesn't disturb the check.
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_EQ(windowManager.calls.last(), u"maximize"_s);
    // The window is maximised by now, so the same gesture must ask for the opposite.
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_EQ(windowManager.calls.last(), u"restore"_s);
}

TEST_F(ShellFrameTest, TheCaptionButtonsFollowAMaximiseByTheWindowManager)
{
    ShellTitlebar *bar = titlebar();
    auto *maximize = part<DeskIconButton>(bar, u"window-maximize"_s);
    auto *close = part<DeskIconButton>(bar, u"window-close"_s);
    EXPECT_EQ(maximize->icon(), u"window_maximize"_s);
    EXPECT_EQ(maximize->size(), QSize(30, 30));
    EXPECT_EQ(close->iconColor(), 0xFFFF453Au);
    EXPECT_EQ(close->options().tooltip, u"Close"_s);

    // Plays a maximise that didn't come from the bar. The button has to follow the window's real
    // state, or the tap below would ask to maximise again instead of restoring.
    windowManager.userMaximizes(true);
    EXPECT_EQ(maximize->icon(), u"window_restore"_s);
    EXPECT_EQ(maximize->options().tooltip, u"Restore"_s);
    EXPECT_TRUE(bar->captionButtons()->maximized());
    tap(maximize);
    EXPECT_EQ(windowManager.calls.last(), u"restore"_s);
}

TEST_F(ShellFrameTest, TheRingShowsTheFirstTransferOfTheCatalogue)
{
    const QList<SpeechModelSpec> &catalogue = SpeechModelCatalog::builtInRecognisers();
    // The steps use entries 3 and 1 by index and expect them in catalogue order, so a changed
    // catalogue stops the test here.
    ASSERT_EQ(catalogue.size(), 10);
    registerSpeech();
    int opened = 0;
    ShellTitlebar *bar = titlebar({.onVoiceDownloads = [&] { ++opened; }});
    auto *button = part<VoiceDownloadsButton>(bar, u"titlebar-voice-downloads"_s);
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isVisibleTo(bar)); // nothing transfers

    // Steps build on each other and must run in order. A transfer without a fraction gives a
    // running ring, one with a fraction a still ring at that value. With pack 3 at 0.5 and pack 1
    // at 0.25 the button shows pack 1, as catalogue position beats starting order; when pack 1
    // ends, pack 3 returns with its 0.5.
    struct Step {
        const char *name;
        std::function<void()> act;
        std::optional<VoiceDownloadShown> shown;
        bool running;
    };
    // Filled by the steps that start the downloads. The lambdas capture both by reference, so
    // later steps see the transfer an earlier one stored.
    std::shared_ptr<FakePackStore::Transfer> later;
    std::shared_ptr<FakePackStore::Transfer> earlier;
    // clang-format off
    const Step steps[] = {
        {"a pack at 0", [&] { later = startDownload(3); },
         VoiceDownloadShown{catalogue[3].id, std::nullopt}, true},
        {"under way", [&] { later->progress(0.5); },
         VoiceDownloadShown{catalogue[3].id, 0.5}, false},
        {"an earlier pack starts", [&] { earlier = startDownload(1); },
         VoiceDownloadShown{catalogue[1].id, std::nullopt}, true},
        {"both under way", [&] { earlier->progress(0.25); },
         VoiceDownloadShown{catalogue[1].id, 0.25}, false},
        {"the earlier one ends", [&] { store->finish(earlier, TransferResult{},
                                                     FakePackStore::Pack{.installed = true}); },
         VoiceDownloadShown{catalogue[3].id, 0.5}, false},
        {"the later one is cancelled", [&] { store->finish(later, StoreFailure::cancelled()); },
         std::nullopt, false},
    };
    // clang-format on
    for (const Step &step : steps) {
        step.act();
        // Ending a transfer resumes the waiting coroutine through the event loop, so the button is
        // read only after the events have run.
        drainEvents();
        EXPECT_EQ(button->shown(), step.shown) << step.name;
        EXPECT_EQ(button->running(), step.running) << step.name;
        EXPECT_EQ(button->isVisibleTo(bar), step.shown.has_value()) << step.name;
    }

    // The last step left nothing in transfer and the button hidden, so a new download brings it
    // back for the tap.
    startDownload(0);
    tap(button);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(button->tooltip()->message(), u"Voice pack downloads"_s);
    EXPECT_EQ(button->accessibleName(), u"Voice pack downloads"_s);
}

TEST_F(ShellFrameTest, UnderReducedMotionTheRingStandsStill)
{
    registerSpeech();
    ShellTitlebar *bar = titlebar();
    auto *button = part<VoiceDownloadsButton>(bar, u"titlebar-voice-downloads"_s);
    startDownload(0);
    EXPECT_TRUE(button->running());
    // This switch is global to the process. It is set back below, where the ring must also start
    // running again without a new download.
    KestrovaleMotion::setReduced(true);
    EXPECT_FALSE(button->running());
    // Reduced motion stops only the movement: the same pack is still shown, without a fraction.
    EXPECT_EQ(button->shown(),
              (VoiceDownloadShown{SpeechModelCatalog::builtInRecognisers()[0].id, std::nullopt}));
    KestrovaleMotion::setReduced(false);
    EXPECT_TRUE(button->running());
}

TEST_F(ShellFrameTest, AnUpgradeInFlightShowsItsProgress)
{
    const SpeechModelSpec pack = SpeechModelCatalog::builtInRecognisers()[2];
    // The pack is in the store, installed and outdated, before the manager is made, so that there
    // is something to upgrade.
    store->packs[pack.id] = FakePackStore::Pack{.installed = true, .version = u"1"_s, .outdated = true};
    registerSpeech();
    downloads.push_back(speech->upgrade(pack));
    drainEvents();
    // No bar is needed: this asks the manager directly for the pack and fraction to show. An
    // upgrade reads like a first download, with no fraction until progress is reported.
    EXPECT_EQ(voiceDownloadShown(*speech), (VoiceDownloadShown{pack.id, std::nullopt}));
    store->last()->progress(0.6);
    EXPECT_EQ(voiceDownloadShown(*speech), (VoiceDownloadShown{pack.id, 0.6}));
}

TEST_F(ShellFrameTest, WithoutASpeechManagerThereIsNoRing)
{
    ShellTitlebar *bar = titlebar();
    // The button exists but is hidden, unlike the strip mark, which isn't made at all without
    // desktop windows.
    EXPECT_FALSE(part(bar, u"titlebar-voice-downloads"_s)->isVisibleTo(bar));
}

TEST_F(ShellFrameTest, TheCastStripAloneShowsTheMarkWhoseCloseClosesIt)
{
    ShellTitlebar *bar = titlebar({.desktopWindows = &windows});
    auto *mark = part<StripMark>(bar, u"titlebar-strip"_s);
    ASSERT_TRUE(mark);
    EXPECT_FALSE(mark->isVisibleTo(bar));

    const QString cast = StripDesk::castStripId.toString();
    windows.open.insert(cast);
    Q_EMIT windows.changed();
    EXPECT_TRUE(mark->isVisibleTo(bar));
    EXPECT_EQ(mark->openStrips(), QStringList{cast});
    auto *close = part<DeskIconButton>(mark, u"titlebar-strip-close"_s);
    EXPECT_EQ(close->options().tooltip, u"Close the strip"_s);

    // The tap must reach the desktop windows as a close of that one strip. The mark then hides
    // because the strip is gone, which is checked after the events have run.
    tap(close);
    drainEvents();
    EXPECT_EQ(windows.closed, QStringList{cast});
    EXPECT_FALSE(mark->isVisibleTo(bar));
}

TEST_F(ShellFrameTest, WithoutDesktopWindowsThereIsNoStripMark)
{
    // The strip counts as open, yet the bar isn't given the windows, so the missing mark can't be
    // put down to a closed strip.
    windows.open.insert(StripDesk::castStripId.toString());
    ShellTitlebar *bar = titlebar();
    EXPECT_EQ(part(bar, u"titlebar-strip"_s), nullptr);
}

TEST_F(ShellFrameTest, TheRailSelectsTheDestinationOfTheView)
{
    auto *rail = new NavSpine(root.get());
    root->show();
    EXPECT_EQ(rail->width(), 66);
    EXPECT_FALSE(rail->montageItem()->isVisibleTo(rail)); // the lab is off
    // Must come before the table: with the lab off, opening the projects or a project does nothing
    // and the montage rows would fail. It also shows that a rail already made follows the switch.
    state->setLabsMontage(true);
    EXPECT_TRUE(rail->montageItem()->isVisibleTo(rail));

    struct Case {
        const char *name;
        std::function<void()> go;
        bool library;
        bool montage;
    };
    // clang-format off
    const Case cases[] = {
        {"the library",      [&] { state->openLibrary(); },          true,  false},
        {"the editor",       [&] { state->openEditor(u"s1"_s); },    true,  false},
        {"the projects",     [&] { state->openProjects(); },         false, true},
        {"the video editor", [&] { state->openProject(u"p1"_s); },   false, true},
    };
    // clang-format on
    for (const Case &row : cases) {
        row.go();
        EXPECT_EQ(rail->libraryItem()->selected(), row.library) << row.name;
        EXPECT_EQ(rail->montageItem()->selected(), row.montage) << row.name;
    }
    const DeskColors colors = state->colors();
    EXPECT_EQ(rail->montageItem()->groundTarget(), colors.selected);
    // The top byte of the colour is its alpha; zero means the unselected item paints no ground.
    // The last row left the video editor on show, so the montage item is the selected one here.
    EXPECT_EQ(rail->libraryItem()->groundTarget() & 0xFF000000, 0u); // bare

    // Turning the lab off returns to the library and takes the item away.
    state->setLabsMontage(false);
    EXPECT_FALSE(rail->montageItem()->isVisibleTo(rail));
    EXPECT_TRUE(rail->libraryItem()->selected());
}

TEST_F(ShellFrameTest, TheRailsTapsOpenTheirDestinationsTheSelectedOneToo)
{
    state->setLabsMontage(true);
    auto *rail = new NavSpine(root.get());
    root->show();
    EXPECT_EQ(rail->libraryItem()->label(), u"Library"_s);
    EXPECT_EQ(rail->libraryItem()->tooltip(), u"Texts and media library"_s);
    EXPECT_EQ(rail->montageItem()->label(), u"Montage"_s);
    EXPECT_EQ(rail->montageItem()->tooltip(), u"Dovu Rezada — assemble videos"_s);

    tap(rail->montageItem());
    EXPECT_EQ(state->view(), ShellView::projects);
    tap(rail->libraryItem());
    EXPECT_EQ(state->view(), ShellView::library);

    int notified = 0;
    // Connected only after the first taps, so the count covers the last one alone. The rail is the
    // context object, which ends the connection when the rail goes.
    QObject::connect(state.get(), &Observable::changed, rail, [&] { ++notified; });
    tap(rail->libraryItem()); // already selected: opened again
    // Setters stay silent when nothing changes, but an open request notifies even for the view
    // already on show, and exactly once.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(state->view(), ShellView::library);
}

} // namespace
