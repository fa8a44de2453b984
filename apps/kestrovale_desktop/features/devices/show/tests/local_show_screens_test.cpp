/*
 * Checks that LocalShowScreens puts a show's read on this computer's displays and reports what
 * became of it. The real windows client, LocalScreens and LocalShowScreens are stacked over a
 * faked host, so a test acts at the top and looks at the windows and placements at the bottom. A
 * read is recognised by the session behind its handle, so two handles of one session are the same
 * read. The displays are loaded by a refresh in the fixture's constructor, before a test asks for
 * them.
 */
#include "kestrovale/show/local_show_screens.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desktop/testing/session_fakes.h"
#include "kestrovale/desktop/testing/test_engine.h"
#include "kestrovale/read/local_screens.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/show/prompter_show_read.h"
#include "kestrovale/windows/native_desktop_windows.h"
#include "two_screen_host.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// A display's screen id ends in the host's own display id, here HDMI-1. The separate window
// belongs to no display, so its id has no such part.
const QString studio = u"this-computer:display:HDMI-1"_s;
const QString separate = u"this-computer:window"_s;

/// A read of another kind than the prompter's.
class OtherRead final : public ShowRead
{
public:
    // These fixed answers hardly matter. What counts is that the type is not PrompterShowRead, so
    // no prompter session can be found behind it.
    QString readId() const override { return u"other"_s; }
    const Script &script() const override { return m_script; }
    bool ended() const override { return false; }
    QStringList presentTargets() const override { return {}; }
    void setPresentTargets(const QStringList &) override {}
    bool withdrawn() const override { return false; }
    void withdraw() override {}
    void acquireSurface() override {}
    void releaseSurface() override {}
    bool ledFromEditor() const override { return false; }
    void setLedFromEditor() override {}
    void endUnlessHeld() override {}
    bool hasDetachedWindow() const override { return false; }
    bool hasOverlayWindow() const override { return false; }

private:
    Script m_script{ScriptFields{.id = u"other"_s}};
};

/// This computer's screens over the real windows client, its host faked.
class LocalShowScreensTest : public TestFixture
{
protected:
    LocalShowScreensTest() { resultOf(local.refresh()); }
    ~LocalShowScreensTest() override
    {
        // The screens are disposed while the session they may be showing is still alive, and only
        // then is it ended. A test that merely lists screens never starts a session, hence the
        // null check.
        local.dispose();
        if (session)
            resultOf(session->end());
        // The remembered display names are written before the folder goes.
        resultOf(test.engine.preferences().apply({}));
        drainEvents();
    }

    // The fixture keeps the session beside the returned handle, so a test can wrap it in a second
    // handle and the destructor can end it.
    std::shared_ptr<ShowRead> startRead()
    {
        PrompterReadServices services{.connectivity = &hub,
                                      .windows = &native,
                                      .follow = [](PrompterFollowSetup setup) {
                                          return std::make_unique<FakeFollow>(std::move(setup));
                                      }};
        session = resultOf(PrompterSession::start(test.engine,
                                                  Script(ScriptFields{.id = u"talk"_s,
                                                                      .title = u"Talk"_s,
                                                                      .languageCode = u"en"_s,
                                                                      .text = u"one two"_s}),
                                                  services, {.startPaused = true}));
        session->windows().acquireSurface();
        return std::make_shared<PrompterShowRead>(session);
    }

    // The host knows a window by its window id, while the show speaks of screen ids. This looks
    // through the open windows for the one on the given screen and gives an empty string when
    // there is none.
    QString windowOf(const QString &screenId)
    {
        for (const QString &id : native.openIds())
            if (local.rowOfWindow(id) == screenId)
                return id;
        return {};
    }

    TestEngine test;
    TwoScreenHost windowHost{test.host};
    FakeConnectivity hub;
    NativeDesktopWindows native{test.engine, {}};
    // Each of these members is built on the ones above it: the client on the host, the local
    // screens on the client, the show's screens on those. Changing the order would hand out
    // references to members not yet constructed.
    LocalScreens local{test.engine, native, LocalScreens::Names{u"Display"_s, u"Separate window"_s}};
    LocalShowScreens screens{local};
    std::shared_ptr<PrompterSession> session;
};

TEST_F(LocalShowScreensTest, TheScreensAreListedAsTheLocalScreensListThem)
{
    const QList<ShowScreen> listed = screens.screens([](const QString &) { return false; });
    // The predicate says that nothing is ticked, so the display of the main window is left out.
    // What remains is the studio display and the separate window, which makes 2.
    ASSERT_EQ(listed.size(), 2) << "the main window's display only when ticked";
    EXPECT_EQ(listed[0].id, studio);
    EXPECT_EQ(listed[0].name, u"Studio"_s);
    EXPECT_EQ(listed[0].displayId, u"HDMI-1"_s);
    EXPECT_TRUE(listed[0].present);
    EXPECT_EQ(listed[1].id, separate);
    EXPECT_EQ(listed[1].displayId, std::nullopt);
    EXPECT_TRUE(listed[1].present);
    EXPECT_TRUE(screens.knownIds().contains(studio));
}

TEST_F(LocalShowScreensTest, AReadShownOnADisplayIsWantedHeldAndShowing)
{
    const std::shared_ptr<ShowRead> read = startRead();
    EXPECT_EQ(screens.stateOf(studio), std::nullopt);

    // The phone is among the show's targets but is no screen of this computer. Of the two ids only
    // the studio display is taken up, as wantedFor() shows next.
    resultOf(screens.show(read, {u"phone"_s, studio}));

    EXPECT_EQ(screens.wantedFor(read.get()), QStringList{studio});
    EXPECT_TRUE(screens.showsFor(read.get()));
    EXPECT_TRUE(screens.holdsWindowFor(read.get()));
    EXPECT_EQ(screens.stateOf(studio), ShowScreenState::showing);
    // Compares the full list of placements, so a second window, or one on the wrong display, would
    // fail.
    EXPECT_EQ(windowHost.placed.values(), QStringList{u"HDMI-1"_s});

    // Another handle of the same read is the same read; a read of another
    // kind is none of the local screens'.
    const PrompterShowRead again(session);
    EXPECT_EQ(screens.wantedFor(&again), QStringList{studio});
    const OtherRead other;
    EXPECT_TRUE(screens.wantedFor(&other).isEmpty());
    EXPECT_FALSE(screens.holdsWindowFor(&other));

    resultOf(screens.stop());
    EXPECT_TRUE(native.openIds().isEmpty());
    // A stopped screen goes back to having no state at all, the same answer as before the show,
    // instead of keeping a last one.
    EXPECT_EQ(screens.stateOf(studio), std::nullopt);
}

TEST_F(LocalShowScreensTest, AWindowClosedOnItsDisplayIsToldWithItsScreen)
{
    const std::shared_ptr<ShowRead> read = startRead();
    resultOf(screens.show(read, {studio}));
    const QString window = windowOf(studio);
    ASSERT_FALSE(window.isEmpty());
    QStringList closed;
    int changes = 0;
    // Both listeners are attached after the show has started, so they record only what the closing
    // brings about.
    QObject::connect(&screens, &ShowScreens::closedHere, [&](const QString &id) { closed.append(id); });
    const ScopedConnection counting = screens.observe([&] { ++changes; });

    // The request comes in from the host's side with the window id, as for a window closed by its
    // user. A good result means only that the call was answered; the effects are checked below.
    EXPECT_TRUE(resultOf(test.host.invoke(TwoScreenHost::channel, u"onCloseRequested"_s,
                                          Value::map({{u"id"_s, window}})))
                    .isOk());
    drainEvents();
    resultOf(screens.refresh());

    // The signal names the screen, not the window, and must come exactly once even though a
    // refresh follows. The read then no longer wants the screen.
    EXPECT_EQ(closed, QStringList{studio});
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(screens.wantedFor(read.get()).isEmpty());
}

} // namespace
