/*
 * Pins down how the update service's JSON answer becomes a policy, how that policy is kept as
 * text, and which names and pages belong to an install. The policy tests follow one path: an
 * answer and a build number go into `fromJson`, `encode` turns the result into text, and `decode`
 * gives it back for the same build number. The channel tests start from a platform, ask it for a
 * channel by whether the app is packaged, and look up that channel's wire name or page. The tests
 * share no state, so their order does not matter.
 */
#include "kestrovale/update/desk_install_channel.h"
#include "kestrovale/update/desk_update_policy.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

// One answer body and the policy it must give. A 0 in `min` or `latest` is expected both when the
// number is missing and when it is refused.
struct DecodeCase {
    const char *name;
    const char *body;
    DeskUpdateState state;
    qint64 min;
    qint64 latest;
    const char *url;     ///< nullptr: absent
    const char *message; ///< nullptr: absent
};

// Only a literal false in `sharedVars` lets the other fields count. The first row sends state
// "required", min 5 and latest 9 without it and still expects ok, 0 and 0; the text "false" is
// refused in the same way.
TEST(DeskUpdatePolicyTest, DecodesTheServiceAnswer)
{
    // clang-format off
    const DecodeCase cases[] = {
        {"no sharedVars",          R"({"state":"required","min":5,"latest":9})",                       DeskUpdateState::ok,       0,    0,    nullptr, nullptr},
        {"sharedVars true",        R"({"sharedVars":true,"state":"required","latest":9})",              DeskUpdateState::ok,       0,    0,    nullptr, nullptr},
        {"sharedVars as text",     R"({"sharedVars":"false","state":"required"})",                      DeskUpdateState::ok,       0,    0,    nullptr, nullptr},
        {"numbers as text",        R"({"sharedVars":false,"state":"required","min":"4200","latest":4300})", DeskUpdateState::required, 4200, 4300, nullptr, nullptr},
        {"optional",               R"({"sharedVars":false,"state":"optional","latest":" 17 "})",        DeskUpdateState::optional, 0,    17,   nullptr, nullptr},
        {"unknown state",          R"({"sharedVars":false,"state":"urgent"})",                          DeskUpdateState::ok,       0,    0,    nullptr, nullptr},
        {"bad numbers",            R"({"sharedVars":false,"min":-3,"latest":"12a"})",                   DeskUpdateState::ok,       0,    0,    nullptr, nullptr},
        {"fractional number",      R"({"sharedVars":false,"latest":4300.5})",                           DeskUpdateState::ok,       0,    0,    nullptr, nullptr},
        {"https address",          R"({"sharedVars":false,"url":"https://get.example.org/x"})",         DeskUpdateState::ok,       0,    0,    "https://get.example.org/x", nullptr},
        {"plain http address",     R"({"sharedVars":false,"url":"http://get.example.org/x"})",          DeskUpdateState::ok,       0,    0,    nullptr, nullptr},
        {"address without host",   R"({"sharedVars":false,"url":"https:///x"})",                        DeskUpdateState::ok,       0,    0,    nullptr, nullptr},
        {"other scheme",           R"({"sharedVars":false,"url":"ftp://get.example.org/x"})",               DeskUpdateState::ok,       0,    0,    nullptr, nullptr},
        {"message trimmed",        R"({"sharedVars":false,"message":"  Please update.  "})",            DeskUpdateState::ok,       0,    0,    nullptr, "Please update."},
        {"blank message",          R"({"sharedVars":false,"message":"   "})",                          DeskUpdateState::ok,       0,    0,    nullptr, nullptr},
        {"message of another type",R"({"sharedVars":false,"message":42})",                              DeskUpdateState::ok,       0,    0,    nullptr, nullptr},
    };
    // clang-format on
    for (const DecodeCase &row : cases) {
        const DeskUpdatePolicy policy = DeskUpdatePolicy::fromJson(parseJson(QString::fromUtf8(row.body)),
                                                                   77);
        // A state the decoder does not know, such as "urgent", falls back to ok just like a
        // missing one, so it cannot lock the user out.
        EXPECT_EQ(policy.state, row.state) << row.name;
        // No body contains 77, so the build can only come from the argument, not from the answer.
        EXPECT_EQ(policy.forBuild, 77) << row.name;
        // Whole numbers count as numbers or as text: "4200" gives 4200 and " 17 " gives 17. A
        // negative, fractional or partly numeric value (-3, 4300.5, "12a") gives 0 and leaves the
        // rest of the answer usable.
        EXPECT_EQ(policy.min, row.min) << row.name;
        EXPECT_EQ(policy.latest, row.latest) << row.name;
        // Absent addresses become empty strings on both sides, so one comparison serves rows with
        // and without an address.
        EXPECT_EQ(policy.url ? policy.url->toString() : QString(), QString::fromUtf8(row.url ? row.url : ""))
            << row.name;
        EXPECT_EQ(policy.message.has_value(), row.message != nullptr) << row.name;
        // The line above already reports a missing message; this guard keeps the empty optional
        // from being read, so the remaining rows still run.
        if (row.message && policy.message) {
            EXPECT_EQ(*policy.message, QString::fromUtf8(row.message)) << row.name;
        }
    }
}

TEST(DeskUpdatePolicyTest, AMessageIsCutAt300Characters)
{
    const auto messageOf = [](const QString &text) {
        OrderedJson body = {{"sharedVars", false}, {"message", toJsonString(text)}};
        return DeskUpdatePolicy::fromJson(body, 1).message;
    };
    const QString exact(300, u'a');
    // The limit is inclusive: exactly 300 characters pass unchanged.
    EXPECT_EQ(messageOf(exact), exact);
    const auto cut = messageOf(QString(301, u'b'));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 300);
    // The ellipsis counts towards the limit: 301 characters become 299 plus the ellipsis, 300 in
    // all.
    EXPECT_EQ(*cut, QString(299, u'b') + u"…"_s);

    // A character beyond the basic plane across the cut goes whole, and the
    // message is stored and read back as itself.
    const QString wide = QString(298, u'c') + QString::fromUcs4(U"\U00092492") + QString(5, u'd');
    // The text has 298 + 2 + 5 = 305 UTF-16 units. Keeping 299 would split the surrogate pair at
    // positions 298 and 299, so only 298 are kept and the result is 299 long.
    const auto cutBeforePair = messageOf(wide);
    ASSERT_TRUE(cutBeforePair);
    EXPECT_EQ(*cutBeforePair, QString(298, u'c') + u"…"_s);
    OrderedJson body = {{"sharedVars", false}, {"message", toJsonString(wide)}};
    const DeskUpdatePolicy policy = DeskUpdatePolicy::fromJson(body, 1);
    EXPECT_EQ(DeskUpdatePolicy::decode(policy.encode(), 1), policy);
}

TEST(DeskUpdatePolicyTest, AStoredPolicyServesOnlyTheBuildThatStoredIt)
{
    DeskUpdatePolicy policy{.state = DeskUpdateState::required,
                            .forBuild = 812,
                            .min = 800,
                            .latest = 830,
                            .url = QUrl(u"https://get.example.org/x"_s),
                            .message = u"Update “now”"_s};
    const QString stored = policy.encode();
    // Comparing the exact text fixes the key order too. The closing `sharedVars` false is the
    // value `fromJson` demands before it reads the other fields.
    EXPECT_EQ(
        stored,
        uR"({"state":"required","forBuild":812,"min":800,"latest":830,"url":"https://get.example.org/x","message":"Update “now”","sharedVars":false})"_s);
    EXPECT_EQ(DeskUpdatePolicy::decode(stored, 812), policy);
    // After an update the old answer is ignored; so is one stored with no build.
    EXPECT_FALSE(DeskUpdatePolicy::decode(stored, 813));
    DeskUpdatePolicy unbuilt = policy;
    unbuilt.forBuild = 0;
    // Both builds are 0 here, so the refusal comes from the zero itself and not from a mismatch.
    EXPECT_FALSE(DeskUpdatePolicy::decode(unbuilt.encode(), 0));
    // Text that is not a JSON object gives no policy, even when it is valid JSON such as an array
    // or a string.
    for (const QString &bad : {u""_s, u"not json"_s, u"[1,2]"_s, u"\"text\""_s})
        EXPECT_FALSE(DeskUpdatePolicy::decode(bad, 812)) << bad.toStdString();
    // Optional fields stay out of the stored form when absent.
    EXPECT_EQ((DeskUpdatePolicy{.forBuild = 3}).encode(),
              uR"({"state":"ok","forBuild":3,"min":0,"latest":0,"sharedVars":false})"_s);
}

TEST(DeskUpdatePolicyTest, AnAddressReadsBackAsItWasKept)
{
    // Raw non-ASCII text, a noncharacter and an empty port among them.
    const QString answer = QString::fromUtf8(
        "{\"sharedVars\":false,\"latest\":2150,"
        "\"url\":\"https://get.example.org://x\xDB\x9Epp\xEF\xBF\xBF\xEF\xBF\xBDy\"}");
    const DeskUpdatePolicy policy = DeskUpdatePolicy::fromJson(parseJson(answer), 812);
    // Without this check the comparison below could pass with the address dropped on both sides.
    ASSERT_TRUE(policy.url);
    EXPECT_EQ(DeskUpdatePolicy::decode(policy.encode(), 812), policy);
}

TEST(DeskInstallChannelTest, EachPlatformTellsTheServiceItsOwnNameAndChannel)
{
    struct Row {
        DeskUpdatePlatformKind kind;
        QString platform;
        QString packaged;
        QString unpackaged;
    };
    // clang-format off
    const Row rows[] = {
        {DeskUpdatePlatformKind::windows, u"windows"_s, u"msstore"_s,      u"windirect"_s},
        {DeskUpdatePlatformKind::linuxOS,   u"linux"_s,   u"linuxpackage"_s, u"linuxdirect"_s},
        {DeskUpdatePlatformKind::macOS,   u"macos"_s,   u"macappstore"_s,  u"macdirect"_s},
    };
    // clang-format on
    for (const Row &row : rows) {
        // The kind is passed in, so all three platforms are checked on whichever system runs the
        // test.
        const DeskUpdatePlatform &platform = deskUpdatePlatform(row.kind);
        EXPECT_EQ(platform.wire, row.platform);
        EXPECT_EQ(deskInstallChannelInfo(platform.channel(true)).wire, row.packaged);
        EXPECT_EQ(deskInstallChannelInfo(platform.channel(false)).wire, row.unpackaged);
    }
}

TEST(DeskInstallChannelTest, ALinuxBuildNeverPassesForAWindowsInstall)
{
#if defined(Q_OS_LINUX)
    // Called without a kind, the function picks the platform itself, so the expected values hold
    // only in a Linux build.
    const DeskUpdatePlatform &platform = deskUpdatePlatform();
    EXPECT_EQ(platform.wire, u"linux"_s);
    for (const bool packaged : {false, true}) {
        const DeskInstallChannel channel = platform.channel(packaged);
        EXPECT_NE(channel, DeskInstallChannel::winDirect);
        EXPECT_NE(channel, DeskInstallChannel::msStore);
        // Packaged and unpackaged installs share one download page.
        EXPECT_EQ(deskUpdatePage(channel), QUrl(u"https://kestrovale.app/download/linux"_s));
    }
#else
    GTEST_SKIP() << "a Linux build";
#endif
}

TEST(DeskInstallChannelTest, WebPagesAreHttpsAndStorePagesHaveAWebFallback)
{
    // Relies on the channels being numbered without gaps from 0 to `linuxDirect`; a channel
    // declared after it would not be visited.
    for (int i = 0; i <= int(DeskInstallChannel::linuxDirect); ++i) {
        const auto channel = DeskInstallChannel(i);
        EXPECT_EQ(deskWebPage(channel).scheme(), u"https"_s) << i;
        EXPECT_FALSE(deskUpdatePage(channel).isEmpty()) << i;
    }
    // The Store channel updates through the Store's own scheme, while its web page, checked in the
    // loop, stays https.
    EXPECT_EQ(deskUpdatePage(DeskInstallChannel::msStore).scheme(), u"ms-windows-store"_s);
    EXPECT_EQ(deskUpdatePage(DeskInstallChannel::winDirect),
              QUrl(u"https://kestrovale.app/download/windows"_s));
}

} // namespace
} // namespace kestrovale
