// A whole show over the real hub at 127.0.0.1: a screen that joined the
// hosted session as a display member and this computer's second display,
// started and stopped through the show model the shell gets, and the
// joined screen's form and version changed through it.
#include "kestrovale/desktop/testing/test_engine.h"
#include "kestrovale/show/desktop_show_wiring.h"
#include "kestrovale/show/show_screen_choices.h"
#include "kestrovale/show/this_computer_screens.h"
#include "two_screen_host.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/testing/received_messages.h"
#include "kestrovale/domain/script_versions.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/read/local_screens.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/session/transport_member_session.h"
#include "kestrovale/windows/native_desktop_windows.h"

#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The names are close but the things are not: the first is a display of this computer, reached
// through a window, and the second is the device id of a member that joins over the network. Both
// appear as rows of the same model.
const QString studioDisplay = u"this-computer:display:HDMI-1"_s;
const QString studioScreen = u"studio-screen"_s;

/// Keeps a service the test owns registered without handing it over.
template <typename T>
std::shared_ptr<T> lent(T &service)
{
    return std::shared_ptr<T>(&service, [](T *) {});
}

/// A talk of one block, in German and French too.
Script talk()
{
    // The script has to be split into blocks first, because a version's text is filed under the id
    // of the block it translates. That id is read back from the result.
    const Script plain = ScriptVersions::withBlocks(Script(ScriptFields{.id = u"talk"_s,
                                                                        .title = u"Talk"_s,
                                                                        .languageCode = u"en"_s,
                                                                        .text = u"Good evening."_s}));
    const QString block = ScriptVersions::blocks(plain).value(0).id;
    // The inner call adds the German text and the outer one adds the French to what it returns, so
    // both versions end up in one script.
    return ScriptVersions::withVersionBlock(ScriptVersions::withVersionBlock(plain, u"de"_s, block,
                                                                             u"Guten Abend."_s),
                                            u"fr"_s, block, u"Bonsoir."_s);
}

// The result points into the list passed in and is valid only as long as that list. Callers must
// keep the list in a variable, and they get null when no row has the id.
const DeviceRow *rowOf(const QList<DeviceRow> &rows, const QString &id)
{
    for (const DeviceRow &row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

/// The main window speaks English over a notice host; the windows client
/// is real, its host faked as the offscreen two-screen layout.
class ShowOverLoopbackTest : public TestFixture
{
protected:
    ShowOverLoopbackTest()
    {
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        (new QVBoxLayout(window.get()))->addWidget(page);
        notices = new KestrovaleNoticeHost(window.get());
        window->resize(1200, 800);
        window->show();

        // The hub has to be built before it and its known devices can be registered, and all the
        // services are in place before a test makes the wiring. The known devices are loaded last,
        // still ahead of any wiring.
        hubs.build();
        test.engine.services().addAs<DesktopConnectivity>(lent(*hubs.hub));
        test.engine.services().add(hubs.knownDevices);
        test.engine.services().addAs<DesktopWindows>(lent(native));
        hubs.run(hubs.knownDevices->load());
    }

    // The order follows who uses whom. The joined screen leaves while the hub still runs, the
    // wiring goes before the screens it was made with, and the read is ended before the window and
    // the hub go. Each step copes with a test that stopped early and never made its object.
    ~ShowOverLoopbackTest() override
    {
        if (screen)
            hubs.close(screen);
        wiring.reset();
        thisComputer.reset();
        if (PrompterSession *read = PrompterSession::current(test.engine))
            hubs.run(read->end());
        window.reset();
        hubs.stop();
    }

    // Usable only once startOnBoth() has made the wiring, as nothing is checked here.
    DesktopShowModel &model() { return wiring->model(); }

    /// The screen in the studio joins the hosted show by its PIN.
    void studioScreenJoins()
    {
        screen = hubs.dialLan(hubs.hostUrl(),
                              MemberSessionSettings{.deviceId = studioScreen,
                                                    .deviceName = u"Studio screen"_s,
                                                    .role = SessionRole::display,
                                                    .credential = hubs.hub->pin()});
        // A failed assertion returns from this helper alone, not from the test. The caller then
        // goes on to its own check that the screen gets ticked.
        ASSERT_TRUE(screen);
        ASSERT_TRUE(hubs.connected(*screen));
    }

    // Tells a missing row from a row with a status. The rows are kept in a local variable because
    // the pointer from rowOf() leads into them, and the status is copied out before they go.
    std::optional<DeviceRowStatus> statusOf(const QString &id)
    {
        const QList<DeviceRow> rows = model().rows();
        const DeviceRow *row = rowOf(rows, id);
        return row ? std::optional(row->status) : std::nullopt;
    }
    // Answers false both for an unticked row and for one that is not listed, so a wait on it also
    // covers the time until the row appears.
    bool ticked(const QString &id)
    {
        const QList<DeviceRow> rows = model().rows();
        const DeviceRow *row = rowOf(rows, id);
        return row && row->ticked;
    }

    /// The studio screen joins and is ticked by itself, HDMI-1 is ticked,
    /// and a show of a talk starts on both; the read it shows.
    PrompterSession *startOnBoth()
    {
        // The same object feeds the hub's screen choices and the wiring, so both work from the
        // same ticks and local screens. If it could not be made, the wiring has no local screens
        // and the function gives up below.
        thisComputer = ThisComputerScreens::make(test.engine, l10n::l10n(page));
        if (thisComputer)
            hubs.hub->setScreenChoices(showScreenChoices(thisComputer->ticks(),
                                                         thisComputer->localScreens().get(),
                                                         test.engine.services().find<DesktopWindows>()));
        wiring = DesktopShowWiring::make(test.engine, {.page = page, .thisComputer = thisComputer.get()});
        EXPECT_TRUE(wiring && wiring->localScreens());
        // An assertion that returns early cannot be used in a function with a result, so the
        // failure is recorded above and null is returned. The tests check for null before going
        // on.
        if (!wiring || !wiring->localScreens())
            return nullptr;
        // The displays are read in before the studio display is toggled further down.
        hubs.run(wiring->localScreens()->refresh());

        // The joining screen dials the hosted session's address and gives its PIN, so hosting has
        // to begin first.
        hubs.host();
        studioScreenJoins();
        // A screen that joins by itself is ticked once, when first seen.
        EXPECT_TRUE(hubs.stepUntil([&] { return ticked(studioScreen); }));
        // A toggle flips the tick, so it is called once for the display, which starts unticked.
        // Toggling the joined screen here would take away the tick it got by itself.
        model().toggle(studioDisplay);
        EXPECT_TRUE(hubs.stepUntil([&] { return ticked(studioDisplay); }));

        // The model is given its script before it is asked whether it can start, with both screens
        // ticked by then.
        model().present(talk());
        EXPECT_TRUE(model().canStart());
        EXPECT_TRUE(hubs.run(model().start()).ok());
        // The read that the show started is now the engine's current one. The pointer is borrowed,
        // and the destructor finds the session again in the same way to end it.
        return PrompterSession::current(test.engine);
    }

    TestEngine test;
    // Messages to and from the joined screen cross a real loopback connection, so their effects
    // are awaited with stepUntil instead of being checked at once.
    HubFixture hubs{HubLan::loopback};
    // Wraps the fake host before the windows client below is built over the same engine.
    TwoScreenHost windowHost{test.host};
    NativeDesktopWindows native{test.engine, {}};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *page = new QWidget(window.get());
    KestrovaleNoticeHost *notices = nullptr;
    std::unique_ptr<ThisComputerScreens> thisComputer;
    std::unique_ptr<DesktopShowWiring> wiring;
    std::unique_ptr<TransportMemberSession> screen;
};

TEST_F(ShowOverLoopbackTest, AShowStartsOnAJoinedScreenAndADisplayAndStopsOffBoth)
{
    PrompterSession *read = startOnBoth();
    ASSERT_TRUE(read);

    EXPECT_TRUE(hubs.hub->isHosting());
    // One show reaches its screens by two routes: the joined device is among the read's present
    // targets, while the display is wanted by the local screens. Each route is checked on its own.
    EXPECT_TRUE(read->windows().presentTargets().contains(studioScreen));
    EXPECT_EQ(wiring->localScreens()->wantedFor(read), QStringList{studioDisplay});
    EXPECT_EQ(windowHost.placed.values(), QStringList{u"HDMI-1"_s}) << "one window, on the studio display";
    // Both rows have to show at the same moment, so the two conditions share one wait; separate
    // waits could each pass at a different time.
    ASSERT_TRUE(hubs.stepUntil([&] {
        return statusOf(studioScreen) == DeviceRowStatus::showing
            && statusOf(studioDisplay) == DeviceRowStatus::showing;
    }));
    EXPECT_EQ(model().phase(), ShowPhase::live);

    hubs.run(model().stop());

    // The session is still there after the stop. The show has withdrawn it and emptied its
    // targets, and the fixture ends it later.
    EXPECT_TRUE(read->windows().presentTargets().isEmpty());
    EXPECT_TRUE(read->withdrawn());
    EXPECT_TRUE(hubs.stepUntil([&] { return hubs.hub->members().isEmpty(); }))
        << "the joined screen is let go";
    EXPECT_TRUE(hubs.stepUntil([&] { return native.openIds().isEmpty(); })) << "the display's window closes";
    EXPECT_EQ(model().phase(), ShowPhase::idle);
    // The notice is awaited before its id is taken out on the next line, which needs a current
    // notice to exist.
    ASSERT_TRUE(hubs.stepUntil([&] { return notices->model()->current().has_value(); }));
    const std::optional<NoticeEntryInfo> notice = notices->model()->entry(*notices->model()->current());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, u"The show has stopped."_s);
    EXPECT_EQ(notice->tone, NoticeTone::success);
}

TEST_F(ShowOverLoopbackTest, AJoinedScreenUntickedDuringTheShowLeavesItWhileTheDisplayShowsOn)
{
    PrompterSession *read = startOnBoth();
    ASSERT_TRUE(read);
    ASSERT_TRUE(hubs.stepUntil([&] { return statusOf(studioScreen) == DeviceRowStatus::showing; }));

    // The screen was ticked on joining, so one toggle unticks it and takes it out of the running
    // show.
    model().toggle(studioScreen);

    EXPECT_TRUE(hubs.stepUntil([&] { return hubs.hub->members().isEmpty(); })) << "the hub lets it go";
    EXPECT_FALSE(read->windows().presentTargets().contains(studioScreen));
    EXPECT_FALSE(ticked(studioScreen));
    // One ticked screen is enough to keep the show going: the phase stays live, the display keeps
    // its single window and the read is not withdrawn.
    EXPECT_EQ(model().phase(), ShowPhase::live);
    EXPECT_EQ(statusOf(studioDisplay), DeviceRowStatus::showing);
    EXPECT_EQ(native.openIds().size(), 1);
    EXPECT_FALSE(read->withdrawn());
}

TEST_F(ShowOverLoopbackTest, AJoinedScreenIsSentItsNewFormAndItsNewVersionOnceEach)
{
    ASSERT_TRUE(startOnBoth());
    // The collectors are attached after the show has started and before any choice is made, so the
    // counts below leave out whatever the start itself sent.
    Received<ScreenFormSet> forms(*screen);
    Received<ScriptVersionMessage> versions(*screen);
    // The screen says what it can do, and the test waits until the hub knows it before making a
    // choice. The strip abilities travel in the same message, so the one wait covers them too.
    screen->sendMedia(ScreenCapabilities{
        .caps = {DeviceCapability::textVersions, DeviceCapability::strip, DeviceCapability::stripSubtitles}});
    ASSERT_TRUE(hubs.stepUntil([&] { return hubs.hub->showsVersions(studioScreen); }));
    const auto stripOn = [](const ScreenFormSet &form) { return form.strip; };
    // Counts only full texts in the given language, leaving out frames meant for the strip. The
    // language is captured by value because the returned predicate outlives this call.
    const auto fullTextIn = [](const QString &language) {
        return
            [language](const ScriptVersionMessage &frame) { return !frame.strip && frame.lang == language; };
    };

    model().setForm(studioScreen, std::nullopt, true);
    model().chooseVersion(studioScreen, u"de"_s);
    ASSERT_TRUE(hubs.stepUntil([&] {
        return forms.count(stripOn) == 1 && versions.count(fullTextIn(u"de"_s)) == 1;
    }));
    // The talk has a single block, so the German version is a list of one text.
    EXPECT_EQ(versions.messages.last().blocks, QStringList{u"Guten Abend."_s});

    // The same choices again change nothing; French, chosen last, arrives
    // after anything they might have sent.
    model().setForm(studioScreen, std::nullopt, true);
    model().chooseVersion(studioScreen, u"de"_s);
    model().chooseVersion(studioScreen, u"fr"_s);
    ASSERT_TRUE(hubs.stepUntil([&] { return versions.count(fullTextIn(u"fr"_s)) == 1; }));
    // The counts run from the start of the collecting, so 1 is the message from the first choice
    // and the repeated choice added none.
    EXPECT_EQ(forms.count(stripOn), 1);
    EXPECT_EQ(versions.count(fullTextIn(u"de"_s)), 1);
    ASSERT_EQ(hubs.hub->members().size(), 1) << "the screen stays in the show";
    EXPECT_EQ(hubs.hub->members()[0].deviceId, studioScreen);
}

TEST_F(ShowOverLoopbackTest, APlacementReachesAJoinedStripScreenAsOneMessage)
{
    ASSERT_TRUE(startOnBoth());
    Received<StripPlace> places(*screen);
    // The placement waits until the hub has taken in these abilities and reports that it can set
    // this screen's strip apart.
    screen->sendMedia(ScreenCapabilities{
        .caps = {DeviceCapability::strip, DeviceCapability::stripSubtitles}});
    ASSERT_TRUE(hubs.stepUntil([&] { return hubs.hub->setsStripApart(studioScreen); }));
    const StripRect low{.display = u"main"_s, .x = 40, .y = 700, .width = 900, .height = 140};

    // The display, position and size have to arrive together. The checks below want exactly one
    // message holding the whole rect, so a placement split into several would fail.
    model().placeStrip(studioScreen, low);

    ASSERT_TRUE(hubs.stepUntil([&] { return !places.messages.isEmpty(); }));
    hubs.stepUntil([] { return true; });
    ASSERT_EQ(places.messages.size(), 1);
    EXPECT_EQ(places.messages[0].rect, low);
}

} // namespace
