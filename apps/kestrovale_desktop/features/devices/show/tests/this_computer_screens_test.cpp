/*
 * Tests ThisComputerScreens, which ties this computer's displays, windows and strips to the hub
 * and to a running read. The fixture registers a loopback hub, a windows client and the standing
 * choices as engine services; made() then builds the screens from them and gives the hub its
 * screen choices. startRead() adds a prompter session whose follow is faked. The tests check that
 * strips open and stay, and that a window joining as a member gets the version chosen for its
 * display. Nearly all waiting goes through hubs, which steps the hub until a result or condition
 * is there.
 */
#include "kestrovale/show/this_computer_screens.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop/testing/session_fakes.h"
#include "kestrovale/desktop/testing/test_engine.h"
#include "kestrovale/domain/script_versions.h"
#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/read/local_screens.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/read/read_windows.h"
#include "kestrovale/show/show_screen_choices.h"
#include "kestrovale/session/testing/received_messages.h"
#include "kestrovale/session/transport_member_session.h"
#include "kestrovale/windows/native_desktop_windows.h"
#include "two_screen_host.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString studio = u"this-computer:display:HDMI-1"_s;

// Wraps an object owned elsewhere for an interface that takes a shared_ptr. The deleter does
// nothing, so the object must outlive every use of the pointer.
template <typename T>
std::shared_ptr<T> lent(T &service)
{
    return std::shared_ptr<T>(&service, [](T *) {});
}

/// A talk of one block, in German too.
Script talk()
{
    const Script plain = ScriptVersions::withBlocks(Script(ScriptFields{.id = u"talk"_s,
                                                                        .title = u"Talk"_s,
                                                                        .languageCode = u"en"_s,
                                                                        .text = u"Good evening."_s}));
    // A version block is tied to its source block by id, so the plain script is split into blocks
    // first and the id of block 0 taken from it.
    return ScriptVersions::withVersionBlock(plain, u"de"_s, ScriptVersions::blocks(plain).value(0).id,
                                            u"Guten Abend."_s);
}

/// This computer's screens over the registered windows client (its host
/// faked as the offscreen two-screen layout), standing choices and hub.
class ThisComputerScreensTest : public TestFixture
{
protected:
    ThisComputerScreensTest()
    {
        // The hub has to exist before it can be lent, and the services have to be registered
        // before made() calls make, which looks for them in the engine.
        hubs.build();
        test.engine.services().addAs<DesktopConnectivity>(lent(*hubs.hub));
        test.engine.services().addAs<DesktopWindows>(lent(native));
        test.engine.services().add(ticks);
    }
    ~ThisComputerScreensTest() override
    {
        // Taken down from the outside in: the joined member, then the screens, then the read, and
        // the hub last, because the steps before it are still run through hubs.
        if (member)
            hubs.close(member);
        screens.reset();
        if (session)
            hubs.run(session->end());
        hubs.run(test.engine.preferences().apply({}));
        hubs.stop();
    }

    // Builds the screens and connects them to the hub. Tests call it before startRead() or
    // anything that uses screens.
    ThisComputerScreens &made()
    {
        screens = ThisComputerScreens::make(test.engine, words);
        EXPECT_TRUE(screens);
        if (!screens)
            return *screens;
        // As the shell does: the hub reads the screens' choices.
        hubs.hub->setScreenChoices(showScreenChoices(screens->ticks(), screens->localScreens().get(),
                                                     test.engine.services().find<DesktopWindows>()));
        // Reads the display list, so that a row such as studio is known before a test shows a read
        // on it.
        hubs.run(screens->localScreens()->refresh());
        return *screens;
    }

    // Starts the read paused and keeps the session in the fixture, whose destructor ends it.
    PrompterSession &startRead()
    {
        PrompterReadServices services{.connectivity = hubs.hub.get(),
                                      .windows = &native,
                                      .follow = [](PrompterFollowSetup setup) {
                                          return std::make_unique<FakeFollow>(std::move(setup));
                                      }};
        session = hubs.run(PrompterSession::start(test.engine, talk(), services, {.startPaused = true}));
        session->windows().acquireSurface();
        return *session;
    }

    // Members are destroyed in reverse order, so test and its engine go last. The hub and native
    // are only lent to that engine, which does not free them.
    TestEngine test;
    HubFixture hubs{HubLan::loopback};
    TwoScreenHost windowHost{test.host};
    NativeDesktopWindows native{test.engine, {}};
    std::shared_ptr<StandingTicks> ticks = std::make_shared<StandingTicks>(test.engine.preferences());
    // Holds the texts alive for the reference below, so it must stay declared before words.
    const std::shared_ptr<const l10n::AppLocalizations> english
        = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    const l10n::AppLocalizations &words = *english;
    std::unique_ptr<ThisComputerScreens> screens;
    std::shared_ptr<PrompterSession> session;
    std::unique_ptr<TransportMemberSession> member;
};

TEST_F(ThisComputerScreensTest, AreNoneWithoutTheWindowsService)
{
    // An engine without the fixture's services: make returns null instead of screens that can do
    // nothing.
    TestEngine bare;
    EXPECT_FALSE(ThisComputerScreens::make(bare.engine, words));
}

TEST_F(ThisComputerScreensTest, TheCastStripFollowsTheCastUntilDisposed)
{
    // This test has its own engine and a fake hub, so it can switch the wish for a strip by hand.
    // The fakes are declared before here and so outlive it.
    TestEngine cast;
    TwoScreenHost castWindows{cast.host};
    NativeDesktopWindows castNative{cast.engine, {}};
    FakeConnectivity fakeHub;
    fakeHub.hosting = true;
    cast.engine.services().addAs<DesktopConnectivity>(lent(fakeHub));
    cast.engine.services().addAs<DesktopWindows>(lent(castNative));
    const auto here = ThisComputerScreens::make(cast.engine, words);
    ASSERT_TRUE(here);
    const QString castStrip = u"cast-strip/overlay"_s;

    fakeHub.setWantsStrip(true);
    ASSERT_TRUE(waitUntil([&] { return castNative.isOpen(castStrip); }));
    here->dispose();
    fakeHub.setWantsStrip(false);
    // Lets pending events run first; otherwise a close still on its way would go unnoticed by the
    // check below.
    drainEvents();
    EXPECT_TRUE(castNative.isOpen(castStrip)) << "disposed, it follows the cast no more";
    // With here disposed, nobody else closes the strip, so the test does it.
    resultOf(castNative.closeWindow(castStrip));
    resultOf(cast.engine.preferences().apply({}));
}

TEST_F(ThisComputerScreensTest, AReadThatStartsOpensItsStripWhileThisComputersStripIsTicked)
{
    made();
    // Ticked before the read starts: the start itself has to open the strip, not a later change of
    // the tick.
    ticks->setStrip(true);
    PrompterSession &read = startRead();
    ASSERT_TRUE(hubs.stepUntil([&] { return read.windows().openStripId().has_value(); }));
    EXPECT_TRUE(native.isOpen(*read.windows().openStripId()));

    // The fixture shares ownership of ticks, so the choice can still be changed after the screens
    // are disposed; the open strip must not react to it.
    screens->dispose();
    ticks->setStrip(false);
    drainEvents();
    EXPECT_TRUE(read.windows().openStripId()) << "a disposed strip here closes nothing";
}

TEST_F(ThisComputerScreensTest, ADisplayWindowMemberIsSentTheVersionOfTheLocalScreenThatShowsIt)
{
    made();
    // Hosting comes first, since the member below dials hostUrl and joins with the hub's PIN.
    hubs.host();
    PrompterSession &read = startRead();
    hubs.run(screens->localScreens()->show(session, {studio}));
    ASSERT_EQ(native.openIds().size(), 1);
    const QString windowId = native.openIds().first();
    // This link decides the version: the member id is "display:" plus the window id, the window
    // belongs to row studio, and the version is set on studio. The member should therefore be sent
    // "de".
    ASSERT_EQ(screens->localScreens()->rowOfWindow(windowId), studio);
    ticks->setVersion(studio, u"de"_s);

    // The display window joins from this computer, as its engine would.
    member = hubs.dialLan(hubs.hostUrl(),
                          MemberSessionSettings{.deviceId = u"display:"_s + windowId,
                                                .deviceName = u"Studio"_s,
                                                .role = SessionRole::display,
                                                .credential = hubs.hub->pin()});
    ASSERT_TRUE(member);
    ASSERT_TRUE(hubs.connected(*member));
    // Listens before the capabilities go out, so that the version frame they lead to is not
    // missed.
    Received<ScriptVersionMessage> versions(*member);
    member->sendMedia(ScreenCapabilities{.caps = {DeviceCapability::textVersions}});
    ASSERT_TRUE(hubs.stepUntil([&] {
        // Exactly one German frame: a second one arriving together with it would keep the wait
        // from ending.
        return versions.count([](const ScriptVersionMessage &frame) { return frame.lang == u"de"_s; }) == 1;
    }));
    EXPECT_EQ(versions.messages.last().blocks, QStringList{u"Guten Abend."_s});
    EXPECT_FALSE(read.ended());

    // Gone, the screens no longer answer the hub: the untranslated text.
    screens.reset();
    // The choice is still "de", so an empty language can only come from the screens being gone,
    // not from a cleared choice.
    ticks->setVersion(studio, u"de"_s);
    // Has the hub work out the versions again; the frame with an empty language stands for the
    // untranslated text.
    hubs.hub->syncVersions();
    ASSERT_TRUE(hubs.stepUntil([&] { return versions.messages.last().lang.isEmpty(); }));
}

} // namespace
