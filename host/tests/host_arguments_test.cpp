#include "kestrovale/host/host_arguments.h"

#include <gtest/gtest.h>

using namespace kestrovale::host;
using namespace Qt::StringLiterals;

namespace {

TEST(HostArgumentsTest, DropsTheProgramPathAndKeepsEveryArgumentInItsPlace)
{
    struct Row {
        const char *name;
        std::vector<const char *> argv;
        QStringList expected;
    };
    const Row rows[] = {
        {"none", {"/opt/kestrovale/kestrovale_desktop"}, {}},
        {"two, one with a space",
         {"kestrovale_desktop", "--open", "my script.txt"},
         {u"--open"_s, u"my script.txt"_s}},
        {"UTF-8",
         {"kestrovale_desktop",
          "Gr\xc3\xbc\xc3\x9f"
          "e"},
         {u"Grüße"_s}},
        {"invalid UTF-8 becomes empty in place",
         {"kestrovale_desktop", "a", "\xff\xfe", "\xed\xa0\x80", "b"},
         {u"a"_s, QString(), QString(), u"b"_s}},
        {"Qt's options reach the app too",
         {"kestrovale_desktop", "-platform", "xcb"},
         {u"-platform"_s, u"xcb"_s}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(hostArguments(int(row.argv.size()), row.argv.data()), row.expected) << row.name;
}

TEST(HostArgumentsTest, TakesTheX11PlatformOnlyWhenNoneIsNamed)
{
    const char *argv[] = {"kestrovale_desktop", "--open"};
    EXPECT_EQ(qtArguments(2, argv, false),
              (QList<QByteArray>{"kestrovale_desktop", "-platform", "xcb", "--open"}));
    EXPECT_EQ(qtArguments(2, argv, true), (QList<QByteArray>{"kestrovale_desktop", "--open"}));
}

} // namespace
