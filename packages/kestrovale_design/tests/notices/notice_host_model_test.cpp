// The notice host's rules played out in virtual time: repeats, waiting and
// replacement, holds, drags, sticky notices and ends.

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/design/notices/notice_host_model.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using kestrovale::testing::VirtualClock;

namespace {

class NoticeHostModelTest : public kestrovale::testing::TestFixture
{
protected:
    NoticeHostSettings settings()
    {
        return {.clock = clock,
                .timers = clock,
                .screenReaderActive = [this] { return screenReader; },
                .reducedMotion = [this] { return reduced; },
                .hapticTap = [this] { ++taps; }};
    }

    NoticeRequest request(const QString &text, NoticeTone tone = NoticeTone::info,
                          std::optional<QString> action = std::nullopt)
    {
        NoticeRequest request{.text = text, .tone = tone};
        if (action)
            request.action = KestrovaleNoticeAction{*action,
                                                    [this, label = *action] { pressed.append(label); }};
        return request;
    }

    KestrovaleNoticeHandle post(NoticeHostModel &model, const QString &text,
                                NoticeTone tone = NoticeTone::info,
                                std::optional<QString> action = std::nullopt)
    {
        NoticeRequest posted = request(text, tone, std::move(action));
        const KestrovaleNoticeHandle handle = posted.handle;
        model.handOver(std::move(posted));
        return handle;
    }

    QString currentText(const NoticeHostModel &model) const
    {
        const auto id = model.current();
        return id ? model.entry(*id)->text : QString();
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    bool screenReader = false;
    bool reduced = false;
    int taps = 0;
    QStringList pressed;
};

TEST_F(NoticeHostModelTest, ANoticeEntersLivesItsLifetimeAndLeaves)
{
    NoticeHostModel model(settings());
    const KestrovaleNoticeHandle handle = post(model, u"Copied"_s); // 6 letters: 4000 ms
    const NoticeId id = *model.current();
    EXPECT_EQ(model.frame(id).opacity, 0.0);
    EXPECT_NEAR(model.frame(id).shift, 18.0, 1e-9);
    clock->advance(380ms);
    EXPECT_EQ(model.frame(id).opacity, 1.0);
    EXPECT_NEAR(model.frame(id).scale, 1.0, 1e-9);
    EXPECT_NEAR(model.frame(id).shift, 0.0, 1e-9);
    EXPECT_EQ(model.remainingMilliseconds(id), 4000 - 380);

    clock->advance(3619ms);
    EXPECT_FALSE(handle.isOver());
    clock->advance(1ms);
    EXPECT_EQ(handle.end(), NoticeEnd::timedOut);
    EXPECT_FALSE(model.current());
    EXPECT_EQ(model.onScreen(), QList<NoticeId>{id}) << "still leaving";
    EXPECT_TRUE(model.entry(id)->leaving);
    clock->advance(199ms);
    EXPECT_EQ(model.onScreen().size(), 1);
    clock->advance(1ms);
    EXPECT_TRUE(model.onScreen().isEmpty());
    EXPECT_FALSE(model.isAnimating());
}

TEST_F(NoticeHostModelTest, ARepeatKeepsOneCapsuleRestartsItsLifeAndPulses)
{
    NoticeHostModel model(settings());
    const KestrovaleNoticeHandle first = post(model, u"Saved"_s, NoticeTone::success, u"Undo"_s);
    const NoticeId id = *model.current();
    clock->advance(3000ms);
    const KestrovaleNoticeHandle second = post(model, u"Saved"_s, NoticeTone::success, u"Undo"_s);
    EXPECT_EQ(first.end(), NoticeEnd::replaced);
    EXPECT_FALSE(second.isOver());
    EXPECT_EQ(model.onScreen(), QList<NoticeId>{id});
    EXPECT_EQ(model.entry(id)->handle, second);
    EXPECT_EQ(model.remainingMilliseconds(id), 6000);
    clock->advance(140ms);
    EXPECT_NEAR(model.frame(id).scale, 1.035, 1e-9) << "the pulse peaks half-way";
    clock->advance(140ms);
    EXPECT_NEAR(model.frame(id).scale, 1.0, 1e-9);

    // The restarted action is the new poster's.
    model.pressAction(id);
    EXPECT_EQ(second.end(), NoticeEnd::action);
    EXPECT_EQ(pressed, QStringList{u"Undo"_s});
}

TEST_F(NoticeHostModelTest, ARepeatUnderReducedMotionDoesNotPulse)
{
    reduced = true;
    NoticeHostModel model(settings());
    post(model, u"Saved"_s);
    const NoticeId id = *model.current();
    EXPECT_EQ(model.frame(id).scale, 1.0);
    EXPECT_EQ(model.frame(id).shift, 0.0) << "no entering shift, only opacity";
    clock->advance(1000ms);
    post(model, u"Saved"_s);
    clock->advance(140ms);
    EXPECT_EQ(model.frame(id).scale, 1.0);
}

struct NotRepeat {
    const char *name;
    NoticeTone tone;
    std::optional<QString> action;
};

class NotARepeatTest : public NoticeHostModelTest, public ::testing::WithParamInterface<NotRepeat>
{};

TEST_P(NotARepeatTest, AnotherToneOrActionLabelIsANewNotice)
{
    NoticeHostModel model(settings());
    const KestrovaleNoticeHandle first = post(model, u"Saved"_s, NoticeTone::info, std::nullopt);
    const NoticeId id = *model.current();
    post(model, u"Saved"_s, GetParam().tone, GetParam().action);
    EXPECT_NE(*model.current(), id);
    EXPECT_EQ(first.end(), NoticeEnd::replaced);
}

INSTANTIATE_TEST_SUITE_P(Rows, NotARepeatTest,
                         ::testing::Values(NotRepeat{"tone", NoticeTone::success, std::nullopt},
                                           NotRepeat{"action", NoticeTone::info, u"Open"_s}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(NoticeHostModelTest, APlainNoticeWaitsBehindAnActionNoticeAndALaterOneTakesItsPlace)
{
    NoticeHostModel model(settings());
    const KestrovaleNoticeHandle withAction = post(model, u"Moved to trash"_s, NoticeTone::info, u"Undo"_s);
    const NoticeId shown = *model.current();
    const KestrovaleNoticeHandle firstWaiting = post(model, u"Synced"_s);
    EXPECT_EQ(*model.current(), shown);
    ASSERT_TRUE(model.waiting());
    const KestrovaleNoticeHandle secondWaiting = post(model, u"Linked"_s);
    EXPECT_EQ(firstWaiting.end(), NoticeEnd::replaced);
    EXPECT_EQ(model.entry(*model.waiting())->text, u"Linked"_s);

    clock->advance(380ms);
    model.dismiss(shown);
    EXPECT_EQ(withAction.end(), NoticeEnd::dismissed);
    EXPECT_EQ(currentText(model), u"Linked"_s) << "the waiting one shows when the shown one ends";
    EXPECT_FALSE(model.waiting());
    EXPECT_FALSE(secondWaiting.isOver());
    EXPECT_EQ(model.onScreen().size(), 2) << "the dismissed one is leaving";
}

TEST_F(NoticeHostModelTest, AnActionNoticeReplacesAtOnceAndTheOldOneExitsIn140Ms)
{
    NoticeHostModel model(settings());
    const KestrovaleNoticeHandle old = post(model, u"Copied"_s);
    const NoticeId oldId = *model.current();
    clock->advance(1000ms);
    const KestrovaleNoticeHandle fresh = post(model, u"Deleted"_s, NoticeTone::info, u"Undo"_s);
    EXPECT_EQ(old.end(), NoticeEnd::replaced);
    EXPECT_EQ(currentText(model), u"Deleted"_s);
    EXPECT_EQ(model.onScreen().size(), 2);
    clock->advance(139ms);
    EXPECT_TRUE(model.onScreen().contains(oldId));
    EXPECT_GT(model.frame(oldId).opacity, 0.0);
    clock->advance(1ms);
    EXPECT_FALSE(model.onScreen().contains(oldId));
    EXPECT_FALSE(fresh.isOver());
}

TEST_F(NoticeHostModelTest, AnActionNoticeReplacesTheWaitingOneToo)
{
    NoticeHostModel model(settings());
    post(model, u"Deleted"_s, NoticeTone::info, u"Undo"_s);
    const KestrovaleNoticeHandle waiting = post(model, u"Synced"_s);
    post(model, u"Archived"_s, NoticeTone::info, u"Open"_s);
    EXPECT_EQ(waiting.end(), NoticeEnd::replaced);
    EXPECT_FALSE(model.waiting());
    EXPECT_EQ(currentText(model), u"Archived"_s);
}

TEST_F(NoticeHostModelTest, HoveringKeepsTheTimeLeftAndLeavingResumesIt)
{
    NoticeHostModel model(settings());
    const KestrovaleNoticeHandle handle = post(model, u"Copied"_s);
    const NoticeId id = *model.current();
    clock->advance(1000ms);
    model.hoverEnter(id);
    clock->advance(60s);
    EXPECT_FALSE(handle.isOver());
    EXPECT_EQ(model.remainingMilliseconds(id), 3000);
    model.hoverLeave(id);
    clock->advance(2999ms);
    EXPECT_FALSE(handle.isOver());
    clock->advance(1ms);
    EXPECT_EQ(handle.end(), NoticeEnd::timedOut);
}

TEST_F(NoticeHostModelTest, EveryHoldMustEndBeforeTheTimerRuns)
{
    NoticeHostModel model(settings());
    const KestrovaleNoticeHandle handle = post(model, u"Copied"_s);
    const NoticeId id = *model.current();
    model.hoverEnter(id);
    model.pointerDown(id);
    model.hoverLeave(id);
    clock->advance(10s);
    EXPECT_FALSE(handle.isOver()) << "the pointer is still down";
    model.pointerUp(id);
    clock->advance(4000ms);
    EXPECT_EQ(handle.end(), NoticeEnd::timedOut);
}

TEST_F(NoticeHostModelTest, UnderAScreenReaderAnActionNoticeIsStickyWithNoLifeBar)
{
    screenReader = true;
    NoticeHostModel model(settings());
    const KestrovaleNoticeHandle handle = post(model, u"Deleted"_s, NoticeTone::info, u"Undo"_s);
    const NoticeId id = *model.current();
    EXPECT_TRUE(model.entry(id)->sticky);
    clock->advance(10min);
    EXPECT_FALSE(handle.isOver());
    // A plain notice does not wait behind a sticky one.
    const KestrovaleNoticeHandle plain = post(model, u"Synced"_s);
    EXPECT_EQ(handle.end(), NoticeEnd::replaced);
    EXPECT_FALSE(model.entry(*model.current())->sticky) << "no action, so it times out as usual";
    clock->advance(4000ms);
    EXPECT_EQ(plain.end(), NoticeEnd::timedOut);
}

TEST_F(NoticeHostModelTest, TheCloseButtonOfAStickyNoticeDismissesIt)
{
    screenReader = true;
    NoticeHostModel model(settings());
    const KestrovaleNoticeHandle handle = post(model, u"Deleted"_s, NoticeTone::info, u"Undo"_s);
    model.dismiss(*model.current());
    EXPECT_EQ(handle.end(), NoticeEnd::dismissed);
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(NoticeHostModelTest, TwoShortDragsSpringBackAndDoNotAddUp)
{
    NoticeHostModel model(settings());
    const KestrovaleNoticeHandle handle = post(model, u"Copied"_s);
    const NoticeId id = *model.current();
    clock->advance(380ms);
    for (int drag = 0; drag < 2; ++drag) {
        model.dragStart(id);
        model.dragUpdate(id, 12);
        model.dragUpdate(id, 8);
        EXPECT_NEAR(model.frame(id).shift, 20.0, 1e-9);
        model.dragEnd(id, 100);
        EXPECT_FALSE(handle.isOver()) << "drag " << drag;
        clock->advance(110ms);
        EXPECT_NEAR(model.frame(id).shift, 10.0, 1e-9) << "half-way back";
        clock->advance(110ms);
        EXPECT_NEAR(model.frame(id).shift, 0.0, 1e-9);
    }
    EXPECT_FALSE(handle.isOver());
    EXPECT_LT(model.remainingMilliseconds(id), 4000 - 380) << "the timer ran again after each drag";
}

TEST_F(NoticeHostModelTest, ADragCaughtInItsSpringBackStartsWhereTheNoticeIsDrawn)
{
    NoticeHostModel model(settings());
    const KestrovaleNoticeHandle handle = post(model, u"Copied"_s);
    const NoticeId id = *model.current();
    clock->advance(380ms);
    model.dragStart(id);
    model.dragUpdate(id, 20);
    model.dragEnd(id, 0);
    clock->advance(110ms);
    model.dragStart(id);
    model.dragUpdate(id, 15);
    EXPECT_NEAR(model.frame(id).shift, 25.0, 1e-9);
    model.dragEnd(id, 0);
    EXPECT_FALSE(handle.isOver());
}

struct DragRow {
    const char *name;
    QList<double> deltas;
    double velocity;
    bool dismissed;
    double shiftBeforeEnd;
};

class DragTest : public NoticeHostModelTest, public ::testing::WithParamInterface<DragRow>
{};

TEST_P(DragTest, ADragDismissesPastTwentyEightPixelsOrOnAFastDownwardFling)
{
    NoticeHostModel model(settings());
    const KestrovaleNoticeHandle handle = post(model, u"Copied"_s);
    const NoticeId id = *model.current();
    clock->advance(380ms);
    model.dragStart(id);
    for (double delta : GetParam().deltas)
        model.dragUpdate(id, delta);
    EXPECT_NEAR(model.frame(id).shift, GetParam().shiftBeforeEnd, 1e-9);
    model.dragEnd(id, GetParam().velocity);
    EXPECT_EQ(handle.end() == NoticeEnd::dismissed, GetParam().dismissed);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DragTest,
    ::testing::Values(DragRow{"exactly28", {28}, 0, false, 28}, DragRow{"past28", {28.5}, 0, true, 28.5},
                      DragRow{"fastFling", {4}, 351, true, 4}, DragRow{"flingAt350", {4}, 350, false, 4},
                      DragRow{"upwardsResists", {-20}, 0, false, -4},
                      DragRow{"flingWhileAbove", {-10}, 900, false, -2},
                      DragRow{"backDownFromAbove", {-10, 12}, 0, false, 10}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(NoticeHostModelTest, AnActionRunsAfterItsNoticeEndedAndALeavingNoticeIgnoresInput)
{
    NoticeHostModel model(settings());
    KestrovaleNoticeHandle handle;
    std::optional<NoticeEnd> endWhenRun;
    NoticeRequest posted{.text = u"Deleted"_s,
                         .action = KestrovaleNoticeAction{u"Undo"_s, [&] { endWhenRun = handle.end(); }},
                         .handle = handle};
    model.handOver(std::move(posted));
    const NoticeId id = *model.current();
    model.pressAction(id);
    EXPECT_EQ(endWhenRun, NoticeEnd::action);
    model.pressAction(id);
    model.dismiss(id);
    EXPECT_EQ(handle.end(), NoticeEnd::action);
}

TEST_F(NoticeHostModelTest, AnErrorTapsAndAHandleAlreadyOverIsIgnored)
{
    NoticeHostModel model(settings());
    NoticeRequest over = request(u"Old"_s, NoticeTone::error);
    over.handle.complete(NoticeEnd::closed);
    model.handOver(std::move(over));
    EXPECT_FALSE(model.current());
    EXPECT_EQ(taps, 0);
    post(model, u"Could not open the file"_s, NoticeTone::error);
    EXPECT_EQ(taps, 1);
}

TEST_F(NoticeHostModelTest, AHostGoingAwayClosesWhatItShowsAndWhatWaits)
{
    auto model = std::make_unique<NoticeHostModel>(settings());
    const KestrovaleNoticeHandle shown = post(*model, u"Deleted"_s, NoticeTone::info, u"Undo"_s);
    const KestrovaleNoticeHandle waiting = post(*model, u"Synced"_s);
    model.reset();
    EXPECT_EQ(shown.end(), NoticeEnd::closed);
    EXPECT_EQ(waiting.end(), NoticeEnd::closed);
    clock->advance(1min);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(NoticeHostModelTest, ALeavingNoticeFadesWithTheEaseInCurve)
{
    NoticeHostModel model(settings());
    post(model, u"Copied"_s);
    const NoticeId id = *model.current();
    clock->advance(380ms);
    model.dismiss(id);
    clock->advance(100ms);
    const NoticeMotionFrame frame = model.frame(id);
    EXPECT_LT(frame.opacity, 0.5) << "ease-in keeps it low past the middle";
    EXPECT_NEAR(frame.scale, 0.97 + 0.03 * frame.opacity, 1e-9);
    EXPECT_NEAR(frame.shift, (1 - frame.opacity) * 10, 1e-9);
}

TEST_F(NoticeHostModelTest, AHandleCompletesOnceAndTellsItsListener)
{
    KestrovaleNoticeHandle handle;
    QList<NoticeEnd> heard;
    handle.onEnd([&](NoticeEnd end) { heard.append(end); });
    EXPECT_TRUE(handle.complete(NoticeEnd::timedOut));
    EXPECT_FALSE(handle.complete(NoticeEnd::closed));
    handle.onEnd([&](NoticeEnd end) { heard.append(end); });
    EXPECT_EQ(heard, (QList<NoticeEnd>{NoticeEnd::timedOut, NoticeEnd::timedOut}));
}

} // namespace
