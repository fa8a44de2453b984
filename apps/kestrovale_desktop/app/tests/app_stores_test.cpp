#include "kestrovale/desktop/testing/test_engine.h"

#include "kestrovale/app/desktop_activity.h"
#include "kestrovale/app/desktop_sharing_settings.h"
#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class AppStoresTest : public TestFixture
{};

TEST_F(AppStoresTest, SharingSwitchesHaveTheirDefaultsAndNotifyOnChange)
{
    TestEngine test;
    DesktopSharingSettings sharing(test.engine.preferences());
    int notified = 0;
    const ScopedConnection counting = sharing.observe([&] { ++notified; });
    EXPECT_FALSE(sharing.lanOnly());
    EXPECT_TRUE(sharing.networkFolders());

    sharing.setLanOnly(false);
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(test.engine.preferences().contains(u"desk.sharing.lanOnly"_s));
    sharing.setLanOnly(true);
    sharing.setLanOnly(true);
    EXPECT_TRUE(sharing.lanOnly());
    EXPECT_EQ(notified, 1);

    resultOf(test.engine.preferences().setBool(u"desk.sharing.networkFolders"_s, false));
    EXPECT_FALSE(sharing.networkFolders());
}

TEST_F(AppStoresTest, BusyKeysCountInAndOut)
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

TEST_F(AppStoresTest, EachEngineCountsItsOwnWork)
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
