#include "kestrovale/desktop_engine/desktop_activity.h"
#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class DesktopActivityTest : public TestFixture
{};

TEST_F(DesktopActivityTest, BusyKeysCountInAndOut)
{
    DesktopActivity activity;
    int notified = 0;
    const ScopedConnection counting = activity.observe([&] { ++notified; });
    activity.begin(u"export"_s);
    activity.begin(u"export"_s);
    activity.end(u"export"_s);
    EXPECT_TRUE(activity.busy());
    EXPECT_EQ(activity.count(u"export"_s), 1);
    activity.end(u"export"_s);
    EXPECT_FALSE(activity.busy());
    EXPECT_EQ(notified, 4);
    activity.end(u"export"_s);
    activity.end(u"dictation"_s);
    EXPECT_FALSE(activity.busy());
    EXPECT_EQ(notified, 4);

    activity.begin(u"dictation"_s);
    activity.begin(u"export"_s);
    activity.end(u"dictation"_s);
    EXPECT_TRUE(activity.busy());
}

TEST_F(DesktopActivityTest, EachEngineCountsItsOwnWork)
{
    // Two windows of one process: one scope, one preference file.
    QTemporaryDir folder;
    const auto scope = std::make_shared<EngineScope>();
    const auto backend = std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)});
    AppEngine main(EngineInit{}, scope, backend);
    AppEngine display(EngineInit{}, scope, backend);

    DesktopActivity::of(main).begin(u"export"_s);
    EXPECT_TRUE(DesktopActivity::of(main).busy());
    EXPECT_FALSE(DesktopActivity::of(display).busy());
    EXPECT_EQ(&DesktopActivity::of(main), &DesktopActivity::of(main));
    EXPECT_TRUE(main.services().has<DesktopActivity>());
}

} // namespace
