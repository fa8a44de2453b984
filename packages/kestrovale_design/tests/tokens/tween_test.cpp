// Tweens: the first target is taken at once, a new target moves from where the
// value is, the curve shapes the move, and reduced motion makes every change
// immediate.

#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/tween.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

TEST(Tween, TakesTheFirstTargetAtOnceAndMovesToTheNext)
{
    QWidget owner;
    Tween tween(&owner, 200);
    tween.setTarget(10);
    EXPECT_FALSE(tween.isRunning());
    EXPECT_DOUBLE_EQ(tween.value(), 10);

    tween.setTarget(20);
    ASSERT_TRUE(tween.isRunning());
    tween.animation()->setCurrentTime(100);
    EXPECT_DOUBLE_EQ(tween.value(), 15);

    tween.setTarget(0); // from where it is, not from 10
    EXPECT_DOUBLE_EQ(tween.value(), 15);
    tween.animation()->setCurrentTime(100);
    EXPECT_DOUBLE_EQ(tween.value(), 7.5);
    tween.finish();
    EXPECT_DOUBLE_EQ(tween.value(), 0);
    EXPECT_FALSE(tween.isRunning());
}

TEST(Tween, FollowsItsCurve)
{
    QWidget owner;
    Tween tween(&owner, 220, settleCurve());
    tween.setTarget(0);
    tween.setTarget(1);
    tween.animation()->setCurrentTime(110);
    EXPECT_NEAR(tween.value(), settleCurve().valueForProgress(0.5), 1e-9);
    EXPECT_GT(tween.value(), 0.5);
}

TEST(ColorTween, MovesChannelByChannel)
{
    QWidget owner;
    ColorTween tween(&owner, 140);
    tween.setTarget(0xFF000000);
    EXPECT_EQ(tween.value(), 0xFF000000u);
    tween.setTarget(0xFFC8C8C8);
    tween.animation()->setCurrentTime(70);
    EXPECT_EQ(tween.value(), 0xFF646464u);
    tween.finish();
    EXPECT_EQ(tween.value(), 0xFFC8C8C8u);
}

TEST(Tween, ReducedMotionMakesEveryChangeImmediate)
{
    QWidget owner;
    Tween tween(&owner, 200);
    ColorTween colour(&owner, 200);
    tween.setTarget(0);
    colour.setTarget(0xFF000000);
    KestrovaleMotion::setReduced(true);
    tween.setTarget(1);
    colour.setTarget(0xFFFFFFFF);
    KestrovaleMotion::setReduced(false);
    EXPECT_FALSE(tween.isRunning());
    EXPECT_DOUBLE_EQ(tween.value(), 1);
    EXPECT_EQ(colour.value(), 0xFFFFFFFFu);
}

} // namespace
