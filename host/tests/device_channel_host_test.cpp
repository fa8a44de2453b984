#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/host/device_channel_host.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace kestrovale::host {
namespace {

TEST(DeviceChannelHostTest, PackagedOnlyInsideFlatpakOrSnap)
{
    struct Case {
        const char *name;
        QStringList environment;
        bool flatpakInfo;
        bool packaged;
    };
    // clang-format off
    const Case cases[] = {
        {"plain install",     {},                                          false, false},
        {"flatpak info file", {},                                          true,  true},
        {"flatpak id",        {u"FLATPAK_ID=app.kestrovale.Kestrovale"_s}, false, true},
        {"snap",              {u"SNAP=/snap/kestrovale/12"_s, u"SNAP_NAME=kestrovale"_s}, false, true},
        {"snap without name", {u"SNAP=/snap/kestrovale/12"_s},             false, false},
        {"empty flatpak id",  {u"FLATPAK_ID="_s},                          false, false},
    };
    // clang-format on
    for (const Case &row : cases) {
        QProcessEnvironment environment;
        for (const QString &item : row.environment)
            environment.insert(item.section(u'=', 0, 0), item.section(u'=', 1));
        const bool info = row.flatpakInfo;
        EXPECT_EQ(runsInLinuxPackage(environment,
                                     [info](const QString &path) {
                                         return info && path == u"/.flatpak-info"_s;
                                     }),
                  row.packaged)
            << row.name;
    }
}

TEST(DeviceChannelHostTest, AnswersPackagedAndNeverShowsAReview)
{
    auto [hostEnd, engineEnd] = ChannelEndpoint::makePair();
    const MethodChannel device(engineEnd, u"kestrovale/device"_s);
    {
        DeviceChannelHost host(hostEnd, {.isPackaged = [] { return true; }});
        const MethodResult packaged = testing::resultOf(device.invoke(u"isPackaged"_s));
        ASSERT_TRUE(packaged.isOk());
        EXPECT_EQ(packaged.value().asBool(), true);
        const MethodResult review = testing::resultOf(device.invoke(u"requestReview"_s));
        ASSERT_TRUE(review.isOk());
        EXPECT_EQ(review.value().asBool(), false);
        EXPECT_EQ(testing::resultOf(device.invoke(u"RequestReview"_s)).kind(), MethodResult::Kind::missing);
    }
    EXPECT_EQ(testing::resultOf(device.invoke(u"isPackaged"_s)).kind(), MethodResult::Kind::missing);
}

unsigned long timerSlack()
{
    return static_cast<unsigned long>(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0));
}

TEST(DeviceChannelHostTest, ReadActivitiesKeepTimersExactWhileAnyIsHeld)
{
    auto [hostEnd, engineEnd] = ChannelEndpoint::makePair();
    const MethodChannel device(engineEnd, u"kestrovale/device"_s);
    const unsigned long normal = timerSlack();
    ASSERT_GT(normal, 1u);
    const auto call = [&](const QString &method, const Value &arguments) {
        return testing::resultOf(device.invoke(method, arguments));
    };
    const auto read = [](const Value &id) { return Value::map({{u"id"_s, id}}); };
    {
        DeviceChannelHost host(hostEnd);
        struct Row {
            const char *name;
            QString method;
            Value arguments;
            bool error;
            QStringList held;
            bool exact;
        };
        // clang-format off
        const Row rows[] = {
            {"an id that is a number", u"beginReadActivity"_s, read(42), true, {}, false},
            {"an empty id", u"beginReadActivity"_s, read(QString()), true, {}, false},
            {"no arguments", u"endReadActivity"_s, {}, true, {}, false},
            {"ending nothing held", u"endAllReadActivities"_s, {}, false, {}, false},
            {"ending an id never begun", u"endReadActivity"_s, read(u"read-9"_s), false, {}, false},
            {"the first read", u"beginReadActivity"_s, read(u"read-1"_s), false, {u"read-1"_s}, true},
            {"the same id again counts once", u"beginReadActivity"_s, read(u"read-1"_s), false, {u"read-1"_s}, true},
            {"a second read", u"beginReadActivity"_s, read(u"read-2"_s), false, {u"read-1"_s, u"read-2"_s}, true},
            {"one of two ended", u"endReadActivity"_s, read(u"read-1"_s), false, {u"read-2"_s}, true},
            {"the last ended", u"endReadActivity"_s, read(u"read-2"_s), false, {}, false},
            {"begun again", u"beginReadActivity"_s, read(u"read-3"_s), false, {u"read-3"_s}, true},
            {"all ended", u"endAllReadActivities"_s, {}, false, {}, false},
        };
        // clang-format on
        for (const Row &row : rows) {
            const MethodResult result = call(row.method, row.arguments);
            if (row.error) {
                EXPECT_EQ(result.kind(), MethodResult::Kind::platformError) << row.name;
                EXPECT_EQ(result.code(), u"args"_s) << row.name;
                EXPECT_EQ(result.message(), u"no id"_s) << row.name;
            } else {
                EXPECT_TRUE(result.isOk()) << row.name << ": " << result.text().toStdString();
                EXPECT_TRUE(result.value().isNull()) << row.name;
            }
            EXPECT_EQ(host.readActivities(), row.held) << row.name;
            EXPECT_EQ(timerSlack(), row.exact ? 1u : normal) << row.name;
        }
        ASSERT_TRUE(call(u"beginReadActivity"_s, read(u"read-4"_s)).isOk());
        EXPECT_EQ(timerSlack(), 1u);
    }
    EXPECT_EQ(timerSlack(), normal) << "the host's end gives the default back";
}

} // namespace
} // namespace kestrovale::host
