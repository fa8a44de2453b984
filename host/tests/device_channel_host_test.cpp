#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/host/device_channel_host.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(testing::resultOf(device.invoke(u"beginReadActivity"_s)).kind(),
                  MethodResult::Kind::missing);
    }
    EXPECT_EQ(testing::resultOf(device.invoke(u"isPackaged"_s)).kind(), MethodResult::Kind::missing);
}

} // namespace
} // namespace kestrovale::host
