/*
 * Checks that the sharing hooks look up the settings object and its values at every call, with
 * both hooks answering false while no such object exists.
 */
#include "kestrovale/desktop/testing/test_engine.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desktop_connectivity/sharing_hooks.h"
#include "kestrovale/devices/desktop_sharing_settings.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class SharingHooksTest : public TestFixture
{};

TEST_F(SharingHooksTest, TheHooksReadTheSettingsAtEachUseAndAnswerOffBeforeTheyExist)
{
    TestEngine test;
    std::shared_ptr<DesktopSharingSettings> registered;
    // The getter captures `registered` by reference, so the object assigned further down is found
    // by hooks made while it was still null.
    const SharingHooks hooks = sharingHooks([&] { return registered; });
    EXPECT_FALSE(hooks.lanOnly());
    EXPECT_FALSE(hooks.networkFolders()) << "no library is offered before the settings are read";

    registered = std::make_shared<DesktopSharingSettings>(test.engine.preferences());
    EXPECT_FALSE(hooks.lanOnly());
    EXPECT_TRUE(hooks.networkFolders()) << "the library is offered when never set";

    registered->setLanOnly(true);
    // Written straight to the preferences, past the settings object, to show that the hook's
    // answer follows the stored value.
    resultOf(test.engine.preferences().setBool(u"desk.sharing.networkFolders"_s, false));
    EXPECT_TRUE(hooks.lanOnly()) << "a change is seen at the next use, not at construction";
    EXPECT_FALSE(hooks.networkFolders());
}

} // namespace
