/*
 * Checks how typed or scanned text is sorted into a PIN, an address, an invite, a television code
 * or nothing usable. One table pairs each text with the exact entry expected, and a second test
 * reads single fields out of two links. Expected values for links come from the link parsers
 * themselves, so the table tests the classification and the second test pins what the links hold.
 */
#include "kestrovale/devices/device_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Gives failure messages a readable form of the entry. A new alternative in `DeviceEntryKind`
// needs its own overload here, otherwise the visit does not compile.
std::string describe(const DeviceEntryKind &kind)
{
    struct Describe {
        QString operator()(const PinEntry &entry) const { return u"PinEntry(%1)"_s.arg(entry.pin); }
        QString operator()(const AddressEntry &entry) const
        {
            return u"AddressEntry(%1, %2)"_s.arg(entry.host).arg(entry.port);
        }
        QString operator()(const BareAddressEntry &entry) const
        {
            return u"BareAddressEntry(%1)"_s.arg(entry.address);
        }
        QString operator()(const InviteEntry &entry) const
        {
            return u"InviteEntry(%1)"_s.arg(entry.invite.encode());
        }
        QString operator()(const TelevisionCode &entry) const
        {
            // Tells a typed code from a scanned one: without an offer the text ends in "no offer",
            // with one it names the offer's device. Two entries with the same code but different
            // offers can thus be told apart in a message.
            return u"TelevisionCode(%1, %2)"_s.arg(
                entry.code, entry.offer ? u"offer of "_s + entry.offer->deviceId : u"no offer"_s);
        }
        QString operator()(const NotACode &) const { return u"NotACode"_s; }
    };
    return std::visit(Describe{}, kind).toStdString();
}

// The query carries the host in `h`, the port in `p` and the PIN in `k`; the second test checks
// all three.
const QString joinUri = u"kestrovale://join?h=192.168.1.20&p=4040&k=1234&v=3"_s;
// The URI's own host and port would also read as an address.
const QString joinUriWithPort = u"kestrovale://join:4040?h=10.0.0.2&p=4040"_s;
// The claim code in `c` has the eight-character shape that a typed television code needs, so
// typing it alone also gives a `TelevisionCode`, but one without an offer.
const QString screenUri = u"kestrovale://screen?d=tv-1&h=192.168.1.30&p=5050&c=AB12CD34&v=1"_s;
// "x-1" is far too short for a typed code. The link must still be accepted, which shows that the
// length rule applies to typed text and not to the code in an offer.
const QString screenUriOddCode = u"kestrovale://screen?d=tv-2&h=192.168.1.31&p=5050&c=x-1"_s;

// For links that must parse: `value()` throws on one that does not, so a broken constant shows up
// as an exception and not as a misleading mismatch.
InviteEntry inviteOf(const QString &uri)
{
    return InviteEntry{.invite = SessionInvite::parse(uri).value()};
}

TelevisionCode televisionOf(const QString &uri)
{
    const ScreenOffer offer = ScreenOffer::parse(uri).value();
    // The code stands in the entry twice, by itself and inside the offer, and equality needs both
    // to agree.
    return TelevisionCode{.code = offer.claimCode, .offer = offer};
}

// `why` is printed when the row fails, so it should name the rule that the row pins down.
struct Case {
    const char *why;
    QString text;
    DeviceEntryKind expected;
};

// Most rows sit at the edge of a rule, with a near miss beside the match: port 65535 is accepted
// while 0 and 65536 are not. Precedence matters where a text fits several rules: `joinUriWithPort`
// names a host and port like any URI, yet must become an invite.
TEST(DeviceEntryTest, ClassifiesEachEntryByTheFirstRuleThatFits)
{
    // Spaces around the text are dropped, but those inside stay: " ab12 cd34 " gives the code
    // "ab12 cd34", which counts as eight characters because the space is ignored for the length. A
    // hyphen is ignored likewise, an underscore is not, so "AB12_CD34" fails. For addresses the
    // last colon separates the port: "fe80::1:8080" splits into "fe80::1" and 8080. Brackets
    // around an IPv6 host in a URI are not part of the result, so "[::1]" becomes "::1".
    const std::vector<Case> cases = {
        {"empty", u""_s, NotACode{}},
        {"spaces only", u"   "_s, NotACode{}},
        {"tabs, line feeds and a no-break space", u"\t\n\u00A0"_s, NotACode{}},

        {"four digits", u"1234"_s, PinEntry{u"1234"_s}},
        {"four digits with spaces around", u"  1234 \t"_s, PinEntry{u"1234"_s}},
        {"three digits", u"123"_s, NotACode{}},
        {"five digits: neither PIN nor code", u"12345"_s, NotACode{}},
        {"digits other than ASCII are no PIN", u"\u0661\u0662\u0663\u0664"_s, NotACode{}},

        {"dotted IPv4", u"192.168.1.20"_s, BareAddressEntry{u"192.168.1.20"_s}},
        {"groups are not range-checked", u"999.1.1.1"_s, BareAddressEntry{u"999.1.1.1"_s}},
        {"three groups", u"192.168.1"_s, NotACode{}},
        {"five groups", u"1.2.3.4.5"_s, NotACode{}},
        {"a group of four digits", u"1.2.3.1000"_s, NotACode{}},
        {".local name", u"studio.local"_s, BareAddressEntry{u"studio.local"_s}},
        {".local name with the final dot", u"studio.local."_s, BareAddressEntry{u"studio.local."_s}},
        {".local name of several labels", u"my-mac.studio.local"_s,
         BareAddressEntry{u"my-mac.studio.local"_s}},
        {"another domain", u"studio.lan"_s, NotACode{}},
        {"upper-case suffix", u"STUDIO.LOCAL"_s, NotACode{}},
        {"the suffix alone", u".local"_s, NotACode{}},

        {"eight characters in one word", u"AB12CD34"_s, TelevisionCode{u"AB12CD34"_s, std::nullopt}},
        {"two groups joined by a hyphen", u"AB12-CD34"_s, TelevisionCode{u"AB12-CD34"_s, std::nullopt}},
        {"lower case with a space, kept as typed", u" ab12 cd34 "_s,
         TelevisionCode{u"ab12 cd34"_s, std::nullopt}},
        {"eight digits", u"12345678"_s, TelevisionCode{u"12345678"_s, std::nullopt}},
        {"seven after normalising", u"AB12-CD3"_s, NotACode{}},
        {"nine after normalising", u"AB12CD345"_s, NotACode{}},
        {"eight with a character outside the code set", u"AB12_CD34"_s, NotACode{}},

        {"IPv4 and port", u"192.168.1.20:80"_s, AddressEntry{u"192.168.1.20"_s, 80}},
        {".local name and port", u"studio.local:443"_s, AddressEntry{u"studio.local"_s, 443}},
        {"the highest port", u"studio:65535"_s, AddressEntry{u"studio"_s, 65535}},
        {"split at the last colon", u"fe80::1:8080"_s, AddressEntry{u"fe80::1"_s, 8080}},
        {"starts with the colon", u":80"_s, NotACode{}},
        {"ends with the colon", u"studio:"_s, NotACode{}},
        {"port 0", u"studio:0"_s, NotACode{}},
        {"port above 65535", u"studio:65536"_s, NotACode{}},
        {"port far above 65535", u"studio:99999999999999999999"_s, NotACode{}},
        {"letter in the port", u"studio:8o"_s, NotACode{}},
        {"signed port", u"studio:+80"_s, NotACode{}},
        {"space before the port", u"studio: 80"_s, NotACode{}},

        {"URI with a port", u"ws://192.168.1.20:80/path"_s, AddressEntry{u"192.168.1.20"_s, 80}},
        {"URI with a query", u"http://studio.local:8080/a?b=c"_s, AddressEntry{u"studio.local"_s, 8080}},
        {"URI of a bracketed IPv6 host", u"ws://[::1]:4040"_s, AddressEntry{u"::1"_s, 4040}},
        {"URI without a port", u"ws://192.168.1.20/path"_s, NotACode{}},
        {"URI without a host", u"ws://:80/path"_s, NotACode{}},
        {"URI with port 0", u"ws://studio:0"_s, NotACode{}},
        {"URI that does not parse", u"ws://stu dio:80"_s, NotACode{}},

        {"join invite", joinUri, inviteOf(joinUri)},
        {"join invite with spaces around", u"  "_s + joinUri + u"\n"_s, inviteOf(joinUri)},
        {"join invite whose URI names a port", joinUriWithPort, inviteOf(joinUriWithPort)},
        {"join link without an address", u"kestrovale://join?p=4040"_s, NotACode{}},
        {"screen offer", screenUri, televisionOf(screenUri)},
        {"screen offer whose code is no 8-character code", screenUriOddCode, televisionOf(screenUriOddCode)},
        {"screen link without a code", u"kestrovale://screen?d=tv-1&h=192.168.1.30&p=5050"_s, NotACode{}},
    };
    for (const Case &c : cases) {
        const DeviceEntryKind got = DeviceEntry::classify(c.text);
        // An expectation and not an assertion, so one wrong row does not hide the ones after it.
        EXPECT_EQ(got, c.expected) << c.why << ": got " << describe(got) << ", expected "
                                   << describe(c.expected);
    }
}

TEST(DeviceEntryTest, AnInviteAndAnOfferCarryWhatTheirLinksSay)
{
    // `std::get` throws if the text was classified as something else, which fails the test at
    // once. The invite is copied out because the entry it comes from is a temporary that ends with
    // this statement; a reference would dangle.
    const auto invite = std::get<InviteEntry>(DeviceEntry::classify(joinUri)).invite;
    EXPECT_EQ(invite.host, u"192.168.1.20"_s);
    EXPECT_EQ(invite.port, 4040);
    EXPECT_EQ(invite.pin, u"1234"_s);

    const auto television = std::get<TelevisionCode>(DeviceEntry::classify(screenUri));
    EXPECT_EQ(television.code, u"AB12CD34"_s);
    // Must be an assertion: the lines below dereference the offer, which is undefined when there
    // is none.
    ASSERT_TRUE(television.offer.has_value());
    EXPECT_EQ(television.offer->deviceId, u"tv-1"_s);
    EXPECT_EQ(television.offer->address, u"192.168.1.30"_s);
    EXPECT_EQ(television.offer->port, 5050);
}

} // namespace
