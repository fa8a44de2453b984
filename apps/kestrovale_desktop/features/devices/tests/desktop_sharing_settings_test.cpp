/*
 * Checks that the sharing switches start from their defaults, store and announce only real
 * changes, and read through to the preferences.
 */
#include "kestrovale/desktop/testing/test_engine.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/devices/desktop_sharing_settings.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class DesktopSharingSettingsTest : public TestFixture
{};

TEST_F(DesktopSharingSettingsTest, SharingSwitchesHaveTheirDefaultsAndNotifyOnChange)
{
    TestEngine test;
    DesktopSharingSettings sharing(test.engine.preferences());
    int notified = 0;
    const ScopedConnection counting = sharing.observe([&] { ++notified; });
    EXPECT_FALSE(sharing.lanOnly());
    EXPECT_TRUE(sharing.networkFolders());

    // Setting the value already in force must neither notify nor write the key, so the default
    // stays unstored.
    sharing.setLanOnly(false);
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(test.engine.preferences().contains(u"desk.sharing.lanOnly"_s));
    sharing.setLanOnly(true);
    sharing.setLanOnly(true);
    EXPECT_TRUE(sharing.lanOnly());
    EXPECT_EQ(notified, 1);

    // This write goes past the settings object, so a copy cached there would still answer true.
    resultOf(test.engine.preferences().setBool(u"desk.sharing.networkFolders"_s, false));
    EXPECT_FALSE(sharing.networkFolders());
}

} // namespace
