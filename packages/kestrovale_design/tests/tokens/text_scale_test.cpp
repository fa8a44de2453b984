#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/text_scale.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

TEST(TextScale, AccessibilitySizesBeginAboveOneAndAHalf)
{
    EXPECT_DOUBLE_EQ(textScaleRatio(1.0), 1.0);
    EXPECT_DOUBLE_EQ(textScaleRatio(1.3), 1.3);
    EXPECT_FALSE(isAccessibilityTextSize(1.0));
    EXPECT_FALSE(isAccessibilityTextSize(1.5));
    EXPECT_TRUE(isAccessibilityTextSize(1.51));
}

TEST(TextScale, TheAppFactorDefaultsToOneAndRefusesNonsense)
{
    EXPECT_DOUBLE_EQ(TextScale::factor(), 1.0);
    EXPECT_FALSE(isAccessibilityTextSize());
    TextScale::setFactor(2.0);
    EXPECT_TRUE(isAccessibilityTextSize());
    TextScale::setFactor(0.0);
    EXPECT_DOUBLE_EQ(TextScale::factor(), 1.0);
}

TEST(KestrovaleMotion, IsFullUnlessReduced)
{
    EXPECT_FALSE(KestrovaleMotion::reduced());
    KestrovaleMotion::setReduced(true);
    EXPECT_TRUE(KestrovaleMotion::reduced());
    KestrovaleMotion::setReduced(false);
}

} // namespace
