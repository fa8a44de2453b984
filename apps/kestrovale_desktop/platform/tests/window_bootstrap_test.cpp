#include "kestrovale/platform/desktop_windows.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

TEST(WindowBootstrapTest, TheStartItemsAreReadBackAsTheyWereWritten)
{
    const QStringList written = WindowBootstrap::encodeDisplayJoin(u"Stage"_s, 4711, u"a=b"_s)
        + WindowBootstrap::encodeDisplayKey(u"hdmi"_s);
    const WindowBootstrap read = WindowBootstrap::parse(QStringList{u"prompter:s1:3/w0"_s, u"detached"_s}
                                                        + written);
    EXPECT_EQ(read.id, u"prompter:s1:3/w0"_s);
    EXPECT_EQ(read.kind, u"detached"_s);
    EXPECT_EQ(read.item(u"host_port"_s), u"4711"_s);
    EXPECT_EQ(read.item(u"host_secret"_s), u"a=b"_s) << "only the first '=' splits";
    EXPECT_EQ(read.item(u"member_name"_s), u"Stage"_s);
    EXPECT_EQ(read.displayKey(), u"hdmi"_s);
}

TEST(WindowBootstrapTest, OddItemsAreSkippedAndTheLastOfAKeyWins)
{
    const WindowBootstrap read = WindowBootstrap::parse(
        {u"w"_s, u"overlay"_s, u"noequals"_s, u"=value"_s, u"display_key="_s, u"dark=0"_s, u"dark=1"_s,
         u"member_name=Stage"_s, u"member_name="_s, u"host_port=4711"_s, u"host_port=x"_s, u"shape=round"_s});
    EXPECT_EQ(read.item(u"dark"_s), u"1"_s);
    EXPECT_EQ(read.item(u"display_key"_s), std::nullopt) << "an empty key is no key";
    EXPECT_EQ(read.displayKey(), std::nullopt);
    EXPECT_EQ(read.item(u"member_name"_s), u"Stage"_s) << "an empty name keeps the earlier one";
    EXPECT_EQ(read.item(u"host_port"_s), u"x"_s) << "the later port wins, and reads as no port";
    EXPECT_EQ(WindowBootstrap::parse({}).id, QString());
    EXPECT_EQ(WindowBootstrap::parse({u"only-id"_s}).kind, QString());
}
