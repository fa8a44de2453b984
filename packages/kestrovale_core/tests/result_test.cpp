#include "kestrovale/core/result.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrovale;

TEST(Result, CarriesTheValueOrTheFailure)
{
    const Result<int, std::string> value = 7;
    ASSERT_TRUE(value);
    EXPECT_EQ(value.value(), 7);
    const Result<int, std::string> failure = std::string("lost");
    ASSERT_FALSE(failure);
    EXPECT_EQ(failure.error(), "lost");
    const Result<void, std::string> done;
    EXPECT_TRUE(done.ok());
}

// Reading the wrong side is a bug that debug builds stop at; release builds
// do not check, so there is nothing to run there.
TEST(ResultDeathTest, ReadingTheWrongSideAssertsInDebugBuilds)
{
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out";
#else
    const Result<int, std::string> failure = std::string("lost");
    EXPECT_DEATH((void)failure.value(), "has_value");
    EXPECT_DEATH((void)*failure, "has_value");
    const Result<int, std::string> value = 7;
    EXPECT_DEATH((void)value.error(), "has_value");
    const Result<void, std::string> done;
    EXPECT_DEATH((void)done.error(), "has_value");
#endif
}
