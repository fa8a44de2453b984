#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/platform/window_host_channel.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString windowHost = u"kestrovale/windowhost"_s;

class WindowHostChannelTest : public TestFixture
{};

enum class HostDoes { serve, lack, fail, garble };

struct Tolerance {
    const char *name;
    HostDoes host;
    bool fullScreenOk;
};

TEST_F(WindowHostChannelTest, CloseNeverFailsAndFullScreenPassesEveryFailureOn)
{
    const Tolerance cases[] = {
        {"served", HostDoes::serve, true},
        {"no window host", HostDoes::lack, false},
        {"platform error", HostDoes::fail, false},
        {"channel failure", HostDoes::garble, false},
    };
    for (const Tolerance &row : cases) {
        FakeHost host;
        switch (row.host) {
        case HostDoes::serve:
            host.accept(windowHost, u"close"_s);
            host.answer(windowHost, u"setFullScreen"_s,
                        [](const Value &) { return MethodResult::ok(Value(true)); });
            break;
        case HostDoes::lack:
            break;
        case HostDoes::fail:
            host.fail(windowHost, u"close"_s, u"E"_s, u"no"_s);
            host.fail(windowHost, u"setFullScreen"_s, u"E"_s, u"no"_s);
            break;
        case HostDoes::garble:
            host.hostEnd()->setMessageHandler(windowHost,
                                              [](const QByteArray &, ChannelEndpoint::Reply reply) {
                                                  reply(QByteArray("\x1c", 1));
                                              });
            break;
        }
        resultOf(WindowHostChannel::closeSelf(host.engineEnd()));
        const auto fullScreen = resultOf(WindowHostChannel::setFullScreen(host.engineEnd(), true));
        EXPECT_EQ(fullScreen.ok(), row.fullScreenOk) << row.name;
        if (row.host == HostDoes::serve) {
            EXPECT_EQ(host.methods(windowHost), (QStringList{u"close"_s, u"setFullScreen"_s}));
            EXPECT_EQ(host.calls(windowHost)[0].arguments, Value());
            EXPECT_EQ(host.calls(windowHost)[1].arguments, Value::map({{u"on"_s, Value(true)}}));
        }
    }
}

} // namespace
