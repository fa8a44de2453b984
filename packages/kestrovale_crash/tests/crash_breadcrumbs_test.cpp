#include "kestrovale/crash/crash_breadcrumbs.h"

#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

TEST(CrashBreadcrumbs, KeepsTheLatestSixtyFourScrubbedAndStamped)
{
    const auto clock = std::make_shared<testing::VirtualClock>();
    CrashBreadcrumbs trail(clock);
    for (int i = 0; i < 70; ++i) {
        trail.leave(CrashBreadcrumb{.message = u"opened /home/someone/Talks/take %1.md"_s.arg(i),
                                    .data = OrderedJson{{"step", i}}});
        clock->advance(std::chrono::seconds(1));
    }
    ASSERT_EQ(trail.kept().size(), CrashBreadcrumbs::most);
    EXPECT_EQ(trail.kept().first().data.dump(), R"({"step":6})") << "the oldest went first";
    EXPECT_EQ(trail.kept().last().data.dump(), R"({"step":69})");
    EXPECT_EQ(trail.kept().last().message, u"opened <path>.md"_s);
    EXPECT_EQ(trail.kept().first().timestamp,
              DateTime::fromMicrosecondsSinceEpoch(testing::VirtualClock::wallStartMicroseconds + 6'000'000,
                                                   true)
                  .toIsoString());

    trail.leave(std::nullopt);
    EXPECT_EQ(trail.kept().last().data.dump(), R"({"step":69})") << "an absent breadcrumb stays absent";
    trail.clear();
    EXPECT_TRUE(trail.kept().isEmpty());
}

} // namespace
} // namespace kestrovale
