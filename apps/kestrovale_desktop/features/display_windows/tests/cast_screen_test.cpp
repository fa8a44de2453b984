/*
 * Drives the host that raises and closes the cast screen in the main window, with a fake hub whose
 * state the tests set and whose signals they send. The host asks its settings for a member model
 * when it opens a screen, so the lists filled there tell how many screens were opened and with
 * which arguments. Hub state is set before the signal goes out, since the signal is what makes the
 * host and the overlay look at it. Countdowns run on a virtual clock that a test advances itself.
 */
#include "display_fakes.h"
#include "kestrovale/desktop/testing/session_fakes.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/devices/add_device_sheets.h"
#include "kestrovale/devices/lost_leader_banner.h"
#include "kestrovale/display_windows/cast_lost_overlay.h"
#include "kestrovale/display_windows/cast_screen.h"
#include "kestrovale/display_windows/display_surface.h"
#include "kestrovale/engine/navigator.h"
#include "kestrovale/read/prompter_session.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// A hub with a cast state the test sets.
class FakeCastHub final : public DesktopConnectivity
{
public:
    bool hosting = true;
    bool localDisplay = false;
    std::optional<QString> caster;
    bool accepting = false;
    std::optional<QDateTime> lostDeadline;
    QString casterName = u"Mia's phone"_s;
    bool full = true;
    // Counted apart from elapsed, so a test can tell a cast that was left from one given up after
    // its countdown; both end in endCast().
    int leaves = 0;
    int elapsed = 0;

    bool isHosting() const override { return hosting; }
    QCoro::Task<void> startHosting() override { co_return; }
    QCoro::Task<void> stopHosting() override { co_return; }
    void publish(const SessionSnapshot &) override {}
    void setScript(const SessionScriptMessage &) override {}
    void withdrawScript() override {}
    std::optional<int> hostPort() const override { return hosting ? std::optional(5123) : std::nullopt; }
    QString hostSecret() const override { return u"local-secret"_s; }

    bool hasLocalDisplay() const override { return localDisplay; }
    std::optional<QString> castingDeviceId() const override { return caster; }
    bool acceptingCast() const override { return accepting; }
    std::optional<QDateTime> castLostDeadline() const override { return lostDeadline; }
    QString castSourceName() const override { return casterName; }
    bool castFull() const override { return full; }
    void castLostElapsed() override
    {
        ++elapsed;
        endCast();
    }
    void leaveSession() override
    {
        ++leaves;
        endCast();
    }

    // The caster is set before either signal, so a slot that reads castingDeviceId() already finds
    // the device. A second call sends both signals again with the same id.
    void arrive()
    {
        caster = u"phone-1"_s;
        Q_EMIT changed();
        Q_EMIT castArrived(u"phone-1"_s, casterName);
    }
    // Caster, accepting flag and deadline are cleared before the one signal, so no listener sees a
    // half-ended cast. The form and the counters stay, and another cast can arrive on the same
    // hub.
    void endCast()
    {
        caster.reset();
        accepting = false;
        lostDeadline.reset();
        Q_EMIT changed();
    }
    // Sends the signal even when the value stays the same, which lets a test repeat "full" while a
    // screen is already up.
    void setFull(bool on)
    {
        full = on;
        Q_EMIT castFullChanged(on);
    }
};

struct MadeModel {
    int port;
    QString deviceId;
    QString name;
    QString secret;
};

class CastScreenTest : public TestFixture
{
protected:
    // The page is pushed first, so the navigator has something under the cast screen. The fixed
    // wall clock keeps the deadlines independent of the day the tests run.
    CastScreenTest()
    {
        main.clock->setWallClock(*DateTime::fromFields({.year = 2026, .month = 12, .day = 19, .hour = 18},
                                                       true));
        main.engine.navigator().push(page);
        host = new CastScreenHost(main.engine, hub, new QWidget, settings(), &main.window);
        main.window.show();
    }
    // Ends the reading sessions while their engine still exists, since the fixture's members are
    // destroyed after this body.
    ~CastScreenTest() override
    {
        for (const auto &session : sessions)
            resultOf(session->end());
        drainEvents();
    }

    CastScreenSettings settings()
    {
        return {.memberModel =
                    [this](int port, const QString &deviceId, const QString &name, const QString &secret) {
                        made.append({port, deviceId, name, secret});
                        auto model = std::make_unique<FakeMember>();
                        // The caller gets the ownership. The list keeps a plain pointer, good only
                        // as long as the model's new owner keeps it.
                        models.append(model.get());
                        return model;
                    },
                .wallClock = main.clock,
                .setFullScreen = [this](bool on) -> QCoro::Task<bool> {
                    switched.append(on);
                    co_return true;
                }};
    }

    /// The wall clock's time, as the hub gives its deadlines.
    QDateTime wallNow() const
    {
        // Taken from the clock that the cast screen also counts with, so wallNow().addSecs(10)
        // stays exactly ten seconds away until a test advances the clock.
        return QDateTime::fromMSecsSinceEpoch(main.clock->currentUtc().millisecondsSinceEpoch(), Qt::UTC);
    }

    /// The cast screen on top of the main window, if any.
    CastScreen *screen() const
    {
        // Being on top is not enough: a screen that reports isClosed() counts as gone, even if the
        // navigator still holds it.
        auto *top = qobject_cast<CastScreen *>(main.engine.navigator().top());
        return top && !top->isClosed() ? top : nullptr;
    }
    int screensUp() const
    {
        int count = 0;
        for (QWidget *shown : main.engine.navigator().pages())
            if (auto *cast = qobject_cast<CastScreen *>(shown); cast && !cast->isClosed())
                ++count;
        return count;
    }
    // Needs a screen that is up, because screen() is used without a check. The event is sent, not
    // posted, so it has been handled on return, and the surface needs no keyboard focus to get it.
    void key(int key) const
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(screen()->surface(), &press);
    }

    WindowEngine main;
    QWidget *page = new QWidget(&main.window);
    FakeCastHub hub;
    CastScreenHost *host = nullptr;
    QList<MadeModel> made;
    QList<FakeMember *> models;
    QList<bool> switched;
    FakeWindows windows;
    QList<std::shared_ptr<PrompterSession>> sessions;
};

TEST_F(CastScreenTest, AnArrivalRaisesTheCastScreenOverALoopbackMemberOfTheLocalShow)
{
    hub.arrive();
    ASSERT_TRUE(screen());
    EXPECT_TRUE(host->showing());
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].port, 5123);
    EXPECT_EQ(made[0].deviceId, u"display:cast"_s);
    EXPECT_EQ(made[0].name, u"Screen"_s);
    EXPECT_EQ(made[0].secret, u"local-secret"_s);
    EXPECT_EQ(screen()->surface()->store().scope(), std::nullopt) << "the cast screen keeps no display key";
    EXPECT_EQ(screen()->geometry(), main.window.rect());

    hub.endCast();
    EXPECT_FALSE(screen());
    drainEvents();
    EXPECT_EQ(models.size(), 1);
    EXPECT_FALSE(host->showing());
}

TEST_F(CastScreenTest, ACastArrivingWhileAddDeviceSheetsAreOpenWaitsForTheLastToClose)
{
    auto first = std::make_unique<AddDeviceSheetOpen>();
    auto second = std::make_unique<AddDeviceSheetOpen>();
    hub.arrive();
    EXPECT_FALSE(screen());
    first.reset();
    EXPECT_FALSE(screen()) << "one sheet is still open";
    second.reset();
    EXPECT_TRUE(screen());
    hub.endCast();

    // A cast that ended while the sheet was open is not shown afterwards.
    auto sheet = std::make_unique<AddDeviceSheetOpen>();
    hub.arrive();
    hub.endCast();
    sheet.reset();
    EXPECT_FALSE(screen());
}

TEST_F(CastScreenTest, WithALocalDisplayWindowInTheShowTheCastIsLeftToIt)
{
    hub.localDisplay = true;
    EXPECT_EQ(castScreenPlan(hub), CastScreenPlan::reuseDisplay);
    hub.arrive();
    EXPECT_FALSE(screen());
    EXPECT_TRUE(made.isEmpty());
    EXPECT_FALSE(host->showing());
    // No signal goes with this change: castScreenPlan() is given the hub and answers from its
    // state at the time of the call.
    hub.localDisplay = false;
    EXPECT_EQ(castScreenPlan(hub), CastScreenPlan::mainWindow);
}

TEST_F(CastScreenTest, NoCastScreenWithoutTheLocalShowOrInTheStripForm)
{
    hub.hosting = false;
    hub.arrive();
    EXPECT_FALSE(screen());
    // Clears the first caster, so the second arrival tests the strip form and not a cast that is
    // already known.
    hub.endCast();
    hub.hosting = true;
    hub.full = false;
    hub.arrive();
    EXPECT_FALSE(screen());
}

TEST_F(CastScreenTest, TheStripFormClosesTheScreenAndTheFullFormBringsItBack)
{
    hub.arrive();
    ASSERT_TRUE(screen());
    hub.setFull(false);
    EXPECT_FALSE(screen());
    EXPECT_EQ(hub.leaves, 0) << "the cast goes on in the strip form";
    drainEvents();
    hub.setFull(true);
    EXPECT_TRUE(screen());
    // One arrival, two models: the screen that comes back is a new one, raised for the caster the
    // hub still holds.
    EXPECT_EQ(made.size(), 2);
}

TEST_F(CastScreenTest, ASecondArrivalWhileTheScreenIsUpOpensNoSecondScreen)
{
    hub.arrive();
    hub.arrive();
    hub.setFull(true);
    EXPECT_EQ(screensUp(), 1);
    EXPECT_EQ(made.size(), 1);
}

TEST_F(CastScreenTest, APlayingReadIsPausedWhenTheCastShowsAndNotResumedAfter)
{
    PrompterReadServices services{.windows = &windows, .follow = [](PrompterFollowSetup setup) {
                                      return std::make_unique<FakeFollow>(std::move(setup));
                                  }};
    const auto read = resultOf(PrompterSession::start(
        main.engine, Script(ScriptFields{.id = u"s1"_s, .title = u"Talk"_s, .text = u"one two three"_s}),
        services, {.initialMode = FollowMode::autoScroll}));
    sessions.append(read);
    // The read must be playing before the cast arrives, or finding it paused afterwards would
    // prove nothing.
    if (!read->playing())
        read->togglePlay();
    ASSERT_TRUE(read->playing());
    hub.arrive();
    ASSERT_TRUE(screen());
    EXPECT_FALSE(read->playing());
    hub.endCast();
    EXPECT_FALSE(read->playing());
}

TEST_F(CastScreenTest, EscapeLeavesTheCastAndInFullScreenOnlyLeavesFullScreen)
{
    hub.arrive();
    ASSERT_TRUE(screen());
    key(Qt::Key_F11);
    EXPECT_TRUE(screen()->fullScreen().isFullScreen());
    key(Qt::Key_Escape);
    ASSERT_TRUE(screen());
    EXPECT_FALSE(screen()->fullScreen().isFullScreen());
    EXPECT_EQ(hub.leaves, 0);
    key(Qt::Key_Escape);
    EXPECT_FALSE(screen());
    EXPECT_EQ(hub.leaves, 1);
    drainEvents();
    // F11 gives the true and the first Escape the false. The second Escape closes a screen that is
    // no longer in full screen, so it adds no switch.
    EXPECT_EQ(switched, (QList<bool>{true, false}));
}

TEST_F(CastScreenTest, ClosingInFullScreenLeavesFullScreenAndDisposesTheModel)
{
    hub.arrive();
    ASSERT_TRUE(screen());
    key(Qt::Key_F11);
    FakeMember *model = models.last();
    hub.endCast();
    // Checked before the events are drained, because the test holds just a plain pointer to a
    // model it does not own.
    EXPECT_EQ(model->disposals, 1);
    drainEvents();
    EXPECT_EQ(switched, (QList<bool>{true, false}));
}

TEST_F(CastScreenTest, ALostCastShowsTheBannerAndIsGivenUpWhenTheCountdownEnds)
{
    hub.arrive();
    ASSERT_TRUE(screen());
    EXPECT_FALSE(screen()->overlay()->banner());

    hub.lostDeadline = wallNow().addSecs(10);
    Q_EMIT hub.changed();
    QWidget *banner = screen()->overlay()->banner();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->objectName(), u"cast-lost-banner"_s);
    EXPECT_EQ(banner->findChild<QLabel *>(lostLeaderDetailKey.toString())->text(), u"Mia's phone"_s);
    EXPECT_LE(banner->width(), CastLostOverlay::maxBannerWidth);
    // QRect::bottom() is top + height - 1, so one is added to get the edge itself: a banner at y
    // 600 that is 80 high has bottom() 679 and ends at 680.
    EXPECT_EQ(banner->geometry().bottom() + 1, screen()->height() - CastLostOverlay::bottomInset);
    EXPECT_EQ(screen()->overlay()->secondsLeft(), 10);
    EXPECT_EQ(banner->findChild<QLabel *>(lostLeaderCountdownKey.toString())->text(),
              u"The text goes in 10 s"_s);

    // Nine steps of one second take the count from 10 to 1 without reaching the deadline; the
    // tenth, below, reaches it. The label is read from the same banner, which changes its text in
    // place.
    for (int second = 0; second < 9; ++second)
        main.advance(1000);
    EXPECT_EQ(banner->findChild<QLabel *>(lostLeaderCountdownKey.toString())->text(),
              u"The text goes in 1 s"_s);
    EXPECT_EQ(hub.elapsed, 0);
    main.advance(1000);
    EXPECT_EQ(hub.elapsed, 1);
    EXPECT_FALSE(screen()) << "giving the cast up ends it";
}

TEST_F(CastScreenTest, TheConnectionComingBackTakesTheBannerAway)
{
    hub.arrive();
    hub.lostDeadline = wallNow().addSecs(30);
    Q_EMIT hub.changed();
    ASSERT_TRUE(screen()->overlay()->banner());
    hub.lostDeadline.reset();
    Q_EMIT hub.changed();
    EXPECT_FALSE(screen()->overlay()->banner());
    // Twice the 30 seconds of the old deadline, so a countdown still running would have ended by
    // now.
    main.advance(60'000);
    EXPECT_EQ(hub.elapsed, 0);
}

} // namespace
