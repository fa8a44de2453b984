#include "kestrovale/crash/crash_scrubber.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

const RedactionFacts facts{.homeFolder = u"/home/ann"_s,
                           .temporaryFolder = u"/var/tmp/run"_s,
                           .loginName = u"ann"_s,
                           .hostName = u"ann-laptop"_s,
                           .serviceHosts = {u"relay.kestrovale.example"_s}};

struct RedactCase {
    std::string name;
    QString text;
    QString redacted;
};

class Redact : public ::testing::TestWithParam<RedactCase>
{};

TEST_P(Redact, LeavesNothingPersonal)
{
    EXPECT_EQ(redact(GetParam().text, facts), GetParam().redacted);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Redact,
    ::testing::Values(
        RedactCase{"file uri up to the next space", u"open file:///srv/x/a b.txt failed"_s,
                   u"open <path> <path>.txt failed"_s},
        RedactCase{"address keeps scheme and service host",
                   u"GET https://relay.kestrovale.example:443/v1/a?b=c#d done"_s,
                   u"GET https://relay.kestrovale.example:443/<path> done"_s},
        RedactCase{"address without a path gets one", u"wss://relay.kestrovale.example"_s,
                   u"wss://relay.kestrovale.example/<path>"_s},
        RedactCase{"address of another host", u"POST http://10.0.0.7:8080/upload failed"_s,
                   u"POST http://<host>/<path> failed"_s},
        RedactCase{"address drops the user part", u"https://ann:secret@relay.kestrovale.example/x"_s,
                   u"https://relay.kestrovale.example/<path>"_s},
        RedactCase{"address of a local name", u"ws://studio-mac.local:9000/session"_s,
                   u"ws://<host>/<path>"_s},
        RedactCase{"email inside a sentence", u"mail bob.smith@mail.example.org now"_s,
                   u"mail <email> now"_s},
        RedactCase{"windows file keeps its extension", u"saving C:\\Work\\Drafts\\plan.docx"_s,
                   u"saving <path>.docx"_s},
        RedactCase{"windows folder", u"in D:\\Shared\\Scripts\\ today"_s, u"in <path> today"_s},
        RedactCase{"posix file then words", u"read /srv/scripts/talk.md and more words"_s,
                   u"read <path>.md and more words"_s},
        RedactCase{"posix folder", u"under /srv/scripts/ now"_s, u"under <path> now"_s},
        RedactCase{"one segment stays", u"cd /tmp then"_s, u"cd /tmp then"_s},
        RedactCase{"ipv4 keeps its port", u"dial 192.168.1.20:7000"_s, u"dial <ip>:7000"_s},
        RedactCase{"compressed ipv6", u"peer fe80::1a2b:3c4d gone"_s, u"peer <ip> gone"_s},
        RedactCase{"full ipv6", u"peer 2001:db8:0:0:0:0:2:1 gone"_s, u"peer <ip> gone"_s},
        RedactCase{"versions and numbers stay", u"Qt 6.4.2 took 3.14 s"_s, u"Qt 6.4.2 took 3.14 s"_s},
        // A path with spaces after a known root goes whole, not just its head.
        RedactCase{"home path with spaces", u"open /home/ann/My Documents/Big Talk.md failed: busy"_s,
                   u"open <path>.md failed: busy"_s},
        RedactCase{"quoted home path", u"cannot read \"/home/ann/My Files/notes\" (gone)"_s,
                   u"cannot read \"<path>\" (gone)"_s},
        RedactCase{"another user's home", u"open /home/bob/Old Drafts/x failed"_s, u"open <path> failed"_s},
        RedactCase{"temporary folder with spaces", u"wrote /var/tmp/run/a b/c d.wav ok"_s,
                   u"wrote <path>.wav ok"_s},
        RedactCase{"windows users folder with spaces", u"open C:\\Users\\Ann Lee\\My Talk.docx failed"_s,
                   u"open <path>.docx failed"_s},
        RedactCase{"quoted windows users folder", u"'C:\\Users\\Ann Lee\\Desktop' missing"_s,
                   u"'<path>' missing"_s},
        RedactCase{"home shorthand", u"open ~/talks/keynote.md"_s, u"open <path>.md"_s},
        RedactCase{"relative paths", u"in ./drafts/a and ../secret.txt"_s, u"in <path> and <path>.txt"_s},
        RedactCase{"one-segment file name", u"could not parse wedding-speech.docx."_s,
                   u"could not parse <path>.docx."_s},
        RedactCase{"login and host names wherever they stand", u"user ann on ann-laptop (Ann) annual"_s,
                   u"user <user> on <machine> (<user>) annual"_s},
        RedactCase{"host name inside a word", u"x_ANN-LAPTOP2 and annlaptop"_s,
                   u"x_<machine>2 and annlaptop"_s},
        RedactCase{"lone surrogate survives", u"bad "_s + QChar(0xD800) + u" /srv/a/b.md"_s,
                   u"bad "_s + QChar(0xD800) + u" <path>.md"_s}),
    testing::RowName{});

TEST(Redact, CutsAfterFiveHundredUnits)
{
    const QString exact(redactedTextLimit, u'x');
    EXPECT_EQ(redact(exact, facts), exact);
    const QString longer = exact + u'y';
    EXPECT_EQ(redact(longer, facts), exact + u"… <truncated>"_s);
}

TEST(Redact, LongLoginNamesGoWhereverTheyStand)
{
    RedactionFacts own = facts;
    own.loginName = u"annabel"_s;
    EXPECT_EQ(redact(u"annabel2 wrote, annabel read"_s, own), u"<user>2 wrote, <user> read"_s);
}

TEST(Redact, ThisComputersFactsKeepItsHomeOut)
{
    const RedactionFacts &own = RedactionFacts::ofThisComputer();
    ASSERT_FALSE(own.homeFolder.isEmpty());
    EXPECT_FALSE(redact(own.homeFolder + u"/Some Folder/x.md"_s).contains(u"Some Folder"_s));
}

TEST(ScrubBreadcrumb, RedactsTextsAndKeepsOtherValuesInOrder)
{
    CrashBreadcrumb crumb{.message = u"saved /srv/a/b.md"_s,
                          .data = OrderedJson{{"zeta", "mail ann@example.org"},
                                              {"count", 3},
                                              {"alpha", {{"url", "https://x.example/p"}}},
                                              {"ok", true}}};
    scrubBreadcrumb(crumb, facts);
    EXPECT_EQ(crumb.message, u"saved <path>.md"_s);
    EXPECT_EQ(crumb.data.dump(),
              R"({"zeta":"mail <email>","count":3,"alpha":{"url":"https://<host>/<path>"},"ok":true})");

    CrashBreadcrumb bare;
    scrubBreadcrumb(bare, facts);
    EXPECT_FALSE(bare.message);
    EXPECT_TRUE(bare.data.is_null());
}

} // namespace
} // namespace kestrovale
