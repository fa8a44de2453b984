/*
 * Checks the links by which devices find each other: invites and screen offers are parsed, and
 * invites are also encoded and copied, and both yield WebSocket addresses. Hand-written links pin
 * single rules, mostly against lanInvite() or a small change of it. InviteMaker then sends
 * generated invites through encode and parse. That round trip holds just for values that parse
 * itself can return, so the generator follows the same trimming and non-empty rules.
 */
#include "kestrovale/session/screen_offer.h"
#include "kestrovale/session/session_invite.h"

#include <gtest/gtest.h>

#include <random>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

struct InviteRow {
    const char *name;
    QString text;
    std::optional<SessionInvite> invite;
};

SessionInvite lanInvite()
{
    return {.host = u"192.168.1.20"_s, .port = 40123, .pin = u"4821"_s, .version = 4};
}

// Starts from the values that the base link in the parse table carries, so the two have to change
// together. The lambda must take the invite by reference, or its change is lost.
SessionInvite with(auto change)
{
    SessionInvite invite = lanInvite();
    change(invite);
    return invite;
}

// A bad address or port, or another scheme or host, refuses the link, while a bad optional part is
// just left out: a relay with an https address or an empty key still gives lanInvite(). Values are
// read as form data, where + is a space, so h=+ is a blank address. The stored key, name and
// session are trimmed but the PIN isn't: +12+ keeps a space on each side.
TEST(SessionInvite, ParsesWhatAJoiningDeviceIsGiven)
{
    const QString base = u"kestrovale://join?h=192.168.1.20&p=40123&k=4821&v=4"_s;
    // clang-format off
    const std::vector<InviteRow> rows = {
        {"address, port, PIN and version", base, lanInvite()},
        {"trimmed", u"  "_s + base + u"\n"_s, lanInvite()},
        {"port 0", u"kestrovale://join?h=a&p=0"_s, std::nullopt},
        {"port that is no number", u"kestrovale://join?h=a&p=4x"_s, std::nullopt},
        {"port beyond 65535", u"kestrovale://join?h=a&p=65536"_s, std::nullopt},
        {"no address", u"kestrovale://join?p=40123&k=4821"_s, std::nullopt},
        {"a blank address", u"kestrovale://join?h=+&p=40123"_s, std::nullopt},
        {"scheme and host in upper case", u"KESTROVALE://JOIN?h=192.168.1.20&p=40123&k=4821&v=4"_s, lanInvite()},
        {"another scheme", u"kestrovales://join?h=a&p=1"_s, std::nullopt},
        {"another host", u"kestrovale://screen?h=a&p=1"_s, std::nullopt},
        {"no URI", u"h=a&p=1"_s, std::nullopt},
        {"no version and no PIN", u"kestrovale://join?h=a&p=1&v=x"_s, SessionInvite{.host = u"a"_s, .port = 1}},
        {"a PIN kept as sent", u"kestrovale://join?h=a&p=1&k=+12+"_s, SessionInvite{.host = u"a"_s, .port = 1, .pin = u" 12 "_s}},
        {"a repeated key keeps its last value", base + u"&k=9999"_s, with([](SessionInvite &i) { i.pin = u"9999"_s; })},
        {"stored key, name and session trimmed", base + u"&ks=+K+&n=%20Desk%20Two&s=S1"_s,
         with([](SessionInvite &i) { i.storedKey = u"K"_s; i.name = u"Desk Two"_s; i.sessionId = u"S1"_s; })},
        {"an empty stored key is none", base + u"&ks=&n=+"_s, lanInvite()},
        {"a relay", base + u"&r=wss%3A%2F%2Frelay.example%2Froom%2F1&rt=T&ek=~derive~"_s,
         with([](SessionInvite &i) { i.relay = SessionRelayInvite{u"wss://relay.example/room/1"_s, u"T"_s, u"~derive~"_s}; })},
        {"a relay of another scheme", base + u"&r=https%3A%2F%2Frelay.example&rt=T&ek=E"_s, lanInvite()},
        {"a relay without host", base + u"&r=wss%3A%2F%2F&rt=T&ek=E"_s, lanInvite()},
        {"a relay with an empty key", base + u"&r=ws%3A%2F%2Frelay.example&rt=T&ek="_s, lanInvite()},
        {"a Bluetooth part", base + u"&bs=S&bk=K"_s,
         with([](SessionInvite &i) { i.bluetooth = SessionBluetoothInvite{u"S"_s, u"K"_s}; })},
        {"half a Bluetooth part", base + u"&bs=S"_s, lanInvite()},
        {"flags set only by 1", base + u"&rc=1&rf=true&sc=1&sa=1&ml=01"_s,
         with([](SessionInvite &i) { i.reconnect = true; i.takesCalls = true; i.sa = true; })},
    };
    // clang-format on
    for (const InviteRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SessionInvite::parse(row.text), row.invite) << row.text.toStdString();
    }
}

// A space is written as +, so a real + has to become %2B, while ~ stays as it is. Absent parts and
// unset flags leave no key at all.
TEST(SessionInvite, EncodesAsAFormInItsKeyOrder)
{
    SessionInvite invite = lanInvite();
    invite.name = u"Desk ~ A+B"_s;
    invite.sessionId = u"S1"_s;
    invite.relay = SessionRelayInvite{u"wss://relay.example/r"_s, u"T"_s, u"E"_s};
    invite.takesCalls = true;
    invite.ml = true;
    EXPECT_EQ(invite.encode(),
              u"kestrovale://join?h=192.168.1.20&p=40123&k=4821&v=4&n=Desk+~+A%2BB&s=S1"
              u"&r=wss%3A%2F%2Frelay.example%2Fr&rt=T&ek=E&sc=1&ml=1"_s);
    EXPECT_EQ(invite.uri().scheme(), u"kestrovale"_s);
    EXPECT_EQ(invite.uri().host(), u"join"_s);
}

TEST(SessionInvite, NamesOfEveryKindOfCharacterReadBack)
{
    // None has outer spaces, because the name is trimmed on reading and wouldn't compare equal.
    // "%20+%2B" has to travel as %2520%2B%252B; decoding it twice would change it.
    const QStringList names = {u"Desk Two"_s, u"a+b"_s,    u"100%"_s,      u"~tilde~"_s, u"this&that"_s,
                               u"k=v"_s,      u"Büro ☕"_s, u"中文 名前"_s, u"%20+%2B"_s};
    for (const QString &name : names) {
        SessionInvite invite = lanInvite();
        invite.name = name;
        invite.pin = name;
        const std::optional<SessionInvite> read = SessionInvite::parse(invite.encode());
        ASSERT_TRUE(read) << invite.encode().toStdString();
        EXPECT_EQ(read->name, name);
        EXPECT_EQ(read->pin, name);
    }
}

TEST(SessionInvite, TheStoredKeyReplacesThePinOnlyWhenItHoldsSomething)
{
    const QString base = u"kestrovale://join?h=a&p=1&k=4821"_s;
    EXPECT_EQ(SessionInvite::parse(base + u"&ks=K"_s)->joinCredential(), u"K"_s);
    EXPECT_EQ(SessionInvite::parse(base + u"&ks="_s)->joinCredential(), u"4821"_s);
}

TEST(SessionInvite, CarriesFlagsItDoesNotKnowThroughCopyAndEncode)
{
    SessionInvite invite = *SessionInvite::parse(u"kestrovale://join?h=a&p=1&bs=S&bk=K&sa=1&ml=1"_s);
    const SessionRelayInvite relay{u"ws://relay.example/x"_s, u"T"_s,
                                   SessionRelayInvite::deriveKeyMarker.toString()};
    // copyWith changes just the fields it is given, so the Bluetooth part, sa and ml must come
    // over from the source.
    const SessionInvite copy = invite.copyWith({.reconnect = true, .relay = relay, .relayFirst = true});
    EXPECT_TRUE(copy.sa && copy.ml && copy.reconnect && copy.relayFirst);
    EXPECT_EQ(copy.bluetooth, (SessionBluetoothInvite{u"S"_s, u"K"_s}));
    EXPECT_EQ(copy.relay, relay);
    EXPECT_EQ(SessionInvite::parse(copy.encode()), copy);
    EXPECT_EQ(invite.copyWith({}), invite);
}

// The primary address is also in the list of addresses but must come out once, at the front. An
// IPv6 address needs brackets, as its own colons would otherwise run into the port.
TEST(SessionInvite, WebSocketUrisPutThePrimaryFirstAndBracketIPv6)
{
    EXPECT_EQ(lanInvite().webSocketUri(), u"ws://192.168.1.20:40123"_s);
    const LanReachable reachable{u"192.168.1.20"_s, 40123, {u"192.168.1.20"_s, u"fe80::1"_s, u"10.0.0.2"_s}};
    EXPECT_EQ(reachable.webSocketUris(),
              (QStringList{u"ws://192.168.1.20:40123"_s, u"ws://[fe80::1]:40123"_s,
                           u"ws://10.0.0.2:40123"_s}));
}

/// Random invites of the values a parse can give: trimmed, never empty
/// where empty means absent.
class InviteMaker
{
public:
    explicit InviteMaker(quint64 seed) : m_random(seed) {}

    // The fields draw from one generator in turn, so a new or moved draw changes the values after
    // it. The port covers 1 to 65535 and the version -2 to 7. The PIN comes from text() rather
    // than word(), since parse keeps its outer spaces.
    SessionInvite any()
    {
        SessionInvite made;
        made.host = word();
        made.port = int(below(65535)) + 1;
        made.pin = text();
        made.version = qint64(below(10)) - 2;
        made.storedKey = maybeWord();
        made.name = maybeWord();
        made.sessionId = maybeWord();
        if (flag())
            made.relay = SessionRelayInvite{
                (flag() ? u"ws://"_s : u"wss://"_s) + u"relay.example/"_s + word(), word(), word()};
        if (flag())
            made.bluetooth = SessionBluetoothInvite{word(), word()};
        made.reconnect = flag();
        made.relayFirst = flag();
        made.takesCalls = flag();
        made.sa = flag();
        made.ml = flag();
        return made;
    }

private:
    std::mt19937_64 m_random;

    // Gives 0 to count - 1. The count must be at least 1, as 0 - 1 wraps to the largest size_t.
    size_t below(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }
    bool flag() { return below(2) == 1; }
    QString text()
    {
        // The pieces include separators, the escape sign, a text that looks like an escape, a
        // surrogate pair and U+3000, a space outside ASCII that trimmed() also removes.
        static const char16_t *pieces[] = {u"a",   u"Z", u"0",          u" ",      u"+",  u"%",
                                           u"%2B", u"&", u"=",          u"~",      u"#",  u"?",
                                           u"/",   u"é", u"\U0001F600", u"\u3000", u"-._"};
        QString made;
        for (size_t i = below(8); i > 0; --i)
            made += QString::fromUtf16(pieces[below(std::size(pieces))]);
        return made;
    }
    QString word()
    {
        // Spaces alone trim to nothing, which would read back as absent or, for the address, be
        // refused, so a plain letter takes their place.
        const QString made = text().trimmed();
        return made.isEmpty() ? u"w"_s : made;
    }
    std::optional<QString> maybeWord() { return flag() ? std::optional(word()) : std::nullopt; }
};

TEST(SessionInvite, ParsingWhatEncodeWroteGivesEveryFieldBack)
{
    // The fixed seed repeats the same invites with the same standard library, so a failing text
    // can be produced again.
    InviteMaker maker(0x1a717e);
    for (int i = 0; i < 3000; ++i) {
        const SessionInvite invite = maker.any();
        const QString text = invite.encode();
        ASSERT_EQ(SessionInvite::parse(text), invite) << text.toStdString();
    }
}

TEST(ScreenOffer, ParsesTheInboxAndDropsABadPresenceBase)
{
    const QString base = u"kestrovale://screen?d=tv-1&h=192.168.1.30&p=41000&c=AB12&v=4&n=Living+Room&s=X"_s;
    const std::optional<ScreenOffer> offer = ScreenOffer::parse(base
                                                                + u"&pb=wss%3A%2F%2Frelay.example%2Fp"_s);
    ASSERT_TRUE(offer);
    EXPECT_EQ(*offer,
              (ScreenOffer{u"tv-1"_s,
                           u"192.168.1.30"_s,
                           41000,
                           u"AB12"_s,
                           4,
                           u"Living Room"_s,
                           u"wss://relay.example/p"_s,
                           u"X"_s,
                           {u"192.168.1.30"_s}}));
    EXPECT_EQ(offer->inboxUris(), QStringList{u"ws://192.168.1.30:41000"_s});

    // An https presence base costs the offer just that field, whereas an absent claim code, a
    // blank id or a bad port refuses the whole offer.
    const std::optional<ScreenOffer> plain = ScreenOffer::parse(base + u"&pb=https%3A%2F%2Frelay.example"_s);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->presenceBase, std::nullopt);

    EXPECT_EQ(ScreenOffer::parse(u"kestrovale://screen?d=tv-1&h=a&p=41000"_s), std::nullopt)
        << "no claim code";
    EXPECT_EQ(ScreenOffer::parse(u"kestrovale://screen?d=+&h=a&p=41000&c=A"_s), std::nullopt) << "blank id";
    EXPECT_EQ(ScreenOffer::parse(u"kestrovale://screen?d=tv&h=a&p=-1&c=A"_s), std::nullopt)
        << "negative port";
    EXPECT_EQ(ScreenOffer::parse(u"kestrovale://join?d=tv&h=a&p=1&c=A"_s), std::nullopt) << "an invite";
}

// Just ASCII letters and digits are kept: é is a letter but is dropped, like spaces, - and _.
TEST(ScreenClaimCode, KeepsDigitsAndLettersInUpperCase)
{
    EXPECT_EQ(ScreenClaimCode::normalize(u"ab-12 cd"), u"AB12CD"_s);
    EXPECT_EQ(ScreenClaimCode::normalize(u" x_9!é"), u"X9"_s);
    EXPECT_EQ(ScreenClaimCode::normalize(u""), u""_s);
}

} // namespace
