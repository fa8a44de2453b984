#include "kestrovale/desktop/testing/test_engine.h"

#include "kestrovale/platform/device_channel.h"
#include "kestrovale/platform/device/device_name.h"
#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <QSysInfo>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString device = u"kestrovale/device"_s;

class DeviceChannelTest : public TestFixture
{};

enum class HostDoes { answerTrue, answerFalse, answerText, lack, fail };

struct Truth {
    const char *name;
    HostDoes host;
    bool expected;
};

TEST_F(DeviceChannelTest, TruthQuestionsAnswerFalseOnAnyFailure)
{
    const Truth cases[] = {
        {"true", HostDoes::answerTrue, true},
        {"false", HostDoes::answerFalse, false},
        {"not a truth value", HostDoes::answerText, false},
        {"no handler", HostDoes::lack, false},
        {"platform error", HostDoes::fail, false},
    };
    for (const Truth &row : cases) {
        for (const QString &method : {u"isPackaged"_s, u"requestReview"_s}) {
            TestEngine test;
            switch (row.host) {
            case HostDoes::answerTrue:
                test.host.answer(device, method, [](const Value &) { return MethodResult::ok(Value(true)); });
                break;
            case HostDoes::answerFalse:
                test.host.answer(device, method,
                                 [](const Value &) { return MethodResult::ok(Value(false)); });
                break;
            case HostDoes::answerText:
                test.host.answer(device, method,
                                 [](const Value &) { return MethodResult::ok(Value(u"yes"_s)); });
                break;
            case HostDoes::lack:
                break;
            case HostDoes::fail:
                test.host.fail(device, method, u"E"_s, u"no store"_s);
                break;
            }
            const bool answered = method == u"isPackaged"
                ? resultOf(DeviceChannel::isPackaged(test.engine))
                : resultOf(DeviceChannel::requestReview(test.engine));
            EXPECT_EQ(answered, row.expected) << row.name << " " << method.toStdString();
        }
    }
}

TEST_F(DeviceChannelTest, TheNameFallsBackToTheHostName)
{
    TestEngine lacking;
    EXPECT_EQ(resultOf(DeviceChannel::name(lacking.engine)), hostnameDeviceName());

    TestEngine naming;
    naming.host.answer(device, u"name"_s,
                       [](const Value &) { return MethodResult::ok(Value(u" Stage PC "_s)); });
    EXPECT_EQ(resultOf(DeviceChannel::name(naming.engine)), u"Stage PC"_s);
}

} // namespace
