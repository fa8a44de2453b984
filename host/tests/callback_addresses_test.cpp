#include "kestrovale/host/callback_addresses.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale::host {
namespace {

TEST(CallbackAddressesTest, OnlyTheProgramsOwnAndGooglesReversedSchemesAreCallbacks)
{
    struct Row {
        QString argument;
        bool callback;
    };
    const Row rows[] = {
        {u"kestrovale://auth?state=s&access_token=t"_s, true},
        {u"KESTROVALE:/x"_s, true},
        {u"com.googleusercontent.apps.123-abc:/oauth2redirect?state=s&code=4/x%2By"_s, true},
        {u"com.googleusercontent.apps.:/oauth2redirect"_s, false},
        {u"com.googleusercontent.appsX:/oauth2redirect"_s, false},
        {u"https://accounts.google.com/"_s, false},
        {u"file:///home/me/script.txt"_s, false},
        {u"/home/me/script.txt"_s, false},
        {u"--platform"_s, false},
        {u"kestrovale://auth?code=a b"_s, false},
        {u"kestrovale://auth?code=é"_s, false},
        {u"kestrovale://auth?code=%zz"_s, false},
        {u""_s, false},
    };
    for (const Row &row : rows) {
        const QStringList arguments{u"--flag"_s, row.argument};
        EXPECT_EQ(callbackAddressIn(arguments).has_value(), row.callback) << row.argument.toStdString();
        EXPECT_EQ(withoutCallbackAddresses(arguments).size(), row.callback ? 1 : 2)
            << row.argument.toStdString();
    }
}

TEST(CallbackAddressesTest, TheFirstCallbackIsHandedOnAndNoneStaysForTheEngine)
{
    const QStringList arguments{u"kestrovale://first"_s, u"--x"_s, u"kestrovale://second"_s};
    EXPECT_EQ(callbackAddressIn(arguments), QUrl(u"kestrovale://first"_s));
    EXPECT_EQ(withoutCallbackAddresses(arguments), QStringList{u"--x"_s});
}

TEST(CallbackAddressesTest, TheBuildClaimsItsOwnSchemeAlways)
{
    EXPECT_EQ(callbackSchemesOfBuild().value(0), u"kestrovale"_s);
}

} // namespace
} // namespace kestrovale::host
