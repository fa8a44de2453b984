// The hub's proxy operations: the asks it turns down before any device is
// asked, and a teardown of hosting that leaves no pull waiting.
#include "kestrovale/connectivity/testing/hub_fixture.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrovale {
namespace {

using namespace Qt::StringLiterals;

class HubProxyTest : public testing::TestFixture
{
protected:
    // The LAN is in memory, and no test here gives the phone a path on it.
    testing::HubFixture fixture{testing::HubLan::inMemory};
};

TEST_F(HubProxyTest, AsksWithoutADirectPathOrForAScriptAreTurnedDownAtOnce)
{
    ConnectivityHub &hub = fixture.build();
    fixture.host();
    struct Case {
        const char *name;
        SessionMediaItem item;
        QString reason;
    };
    // The script is asked of the same unreachable phone yet gets the script reason, so its kind
    // decides before the path does.
    const std::vector<Case> cases = {
        {"a video of a device this computer has no path to",
         {.id = u"IMG_1.MOV"_s, .name = u"IMG_1.MOV"_s, .size = 10, .kind = u"video"_s},
         u"proxy pull needs a direct LAN connection to this device"_s},
        {"a script",
         {.id = u"s1"_s, .name = u"Talk"_s, .size = 10, .kind = u"script"_s},
         u"scripts have no proxy"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing runs between the asks and the checks, so both callbacks must have fired inside
        // the calls, with exactly one event each. The pull names its reason; the playable ask only
        // fails.
        std::vector<ProxyPullProgress> pulled;
        std::vector<ProxyPlayableProgress> played;
        hub.ensureProxy(u"phone"_s, c.item, [&](const ProxyPullProgress &event) { pulled.push_back(event); });
        hub.ensureProxyPlayable(u"phone"_s, c.item,
                                [&](const ProxyPlayableProgress &event) { played.push_back(event); });
        EXPECT_EQ(pulled, std::vector<ProxyPullProgress>{ProxyPullFailed{c.reason}});
        EXPECT_EQ(played, std::vector<ProxyPlayableProgress>{ProxyPlayableFailed{}});
        // Releasing must also be harmless after an ask that never produced a proxy.
        hub.releasePlayableProxy(u"phone"_s, c.item);
    }
    fixture.stop();
}

} // namespace
} // namespace kestrovale
