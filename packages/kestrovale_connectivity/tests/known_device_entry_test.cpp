/*
 * Pins down the stored text of the known devices by running encodeKnownDevices and
 * decodeKnownDevices over fixed JSON. Encoding is compared character by character, so the key
 * order and the defaults left out are part of the contract. Decoding reports through two flags:
 * parsed is false for text that is no JSON object, and faulted is true once a value of the wrong
 * type has stopped the reading. The cases separate odd values that are replaced by a default from
 * those that stop the reading, after which the entries read so far are kept.
 */
#include "kestrovale/connectivity/known_device_entry.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

TEST(KnownDeviceEntryCodec, EveryFieldIsWrittenInOrderAndReadBack)
{
    // The fields get values other than their defaults so that they show up in the text; a default
    // can be left out, as "system" is for the second input.
    KnownDeviceEntry entry;
    entry.name = u"Phone"_s;
    entry.kind = DeviceKind::phone;
    entry.capabilities = {DeviceCapability::display, DeviceCapability::media};
    entry.hostToken = u"h"_s;
    entry.memberToken = u"m"_s;
    entry.tier = DeviceTier::linked;
    entry.unlinkOwed = true;
    entry.unlinkOwedAt = 5;
    entry.forgotten = true;
    entry.removed = true;
    entry.protocolVersion = 4;
    entry.mics = RememberedVoiceInputs{.inputs = {{u"m1"_s, u"Mic"_s, true}, {u"m2"_s, u""_s, false}},
                                       .chosen = u"m1"_s,
                                       .at = 9};
    entry.micPick = u"m2"_s;
    entry.noteIat = 7;
    entry.ts = 12;
    OrderedMap<KnownDeviceEntry> entries;
    entries.insert(u"p1"_s, entry);
    entries.insert(u"gone"_s, KnownDeviceEntry::tombstone());

    const QString text = encodeKnownDevices(entries);
    // The keys are not the member names: forgotten is stored as forgetWhenTold and protocolVersion
    // as pv. Renaming a member must leave its key alone, or records already stored lose the value.
    EXPECT_EQ(
        text,
        uR"({"p1":{"name":"Phone","kind":"phone","caps":"display,media","hostToken":"h","memberToken":"m",)"
        uR"("tier":"linked","unlinkOwed":true,"unlinkOwedAt":5,"forgetWhenTold":true,"removed":true,"pv":4,)"
        uR"("mics":{"at":9,"inputs":[{"id":"m1","name":"Mic","system":true},{"id":"m2","name":""}],)"
        uR"("chosen":"m1"},"micPick":"m2","noteIat":7,"ts":12},"gone":{"name":"","removed":true,"ts":0}})"_s);
    const KnownDevicesDecode decoded = decodeKnownDevices(text);
    EXPECT_TRUE(decoded.parsed);
    EXPECT_FALSE(decoded.faulted);
    EXPECT_EQ(decoded.entries, entries);
    // Compares the order as well: p1 comes before the tombstone, as inserted.
    EXPECT_EQ(decoded.entries.keys(), entries.keys());
}

TEST(KnownDeviceEntryCodec, DefaultsAndLenientValues)
{
    const KnownDevicesDecode decoded = decodeKnownDevices(
        uR"({"a":{},"b":"skipped","c":{"kind":"fridge","tier":"gold","removed":"yes","unlinkOwed":1,)"
        uR"("ts":12.9,"pv":3.5,"mics":{"at":1,"inputs":[5,{"id":2},{"id":"x"}]}},)"
        uR"("d":{"mics":{"inputs":[]}},"e":{"mics":[1]}})"_s);
    ASSERT_FALSE(decoded.faulted);
    // "b" holds a string instead of an object, so it is passed over without a fault and the
    // entries after it are still read.
    EXPECT_EQ(decoded.entries.keys(), (QStringList{u"a"_s, u"c"_s, u"d"_s, u"e"_s}));
    EXPECT_EQ(*decoded.entries.find(u"a"_s), KnownDeviceEntry());
    const KnownDeviceEntry &c = *decoded.entries.find(u"c"_s);
    EXPECT_EQ(c.kind, DeviceKind::unknown);
    EXPECT_EQ(c.tier, DeviceTier::screen);
    EXPECT_FALSE(c.removed);
    EXPECT_FALSE(c.unlinkOwed);
    // Fractions are cut off, not rounded: 12.9 gives 12 and 3.5 gives 3.
    EXPECT_EQ(c.ts, 12);
    EXPECT_EQ(c.protocolVersion, 3);
    ASSERT_TRUE(c.mics);
    // Of the three inputs only the last has a string id; 5 and {"id":2} are dropped singly and the
    // list survives. The missing name becomes empty and the missing system flag false.
    EXPECT_EQ(c.mics->inputs, (QList<VoiceInput>{{u"x"_s, u""_s, false}}));
    EXPECT_EQ(decoded.entries.find(u"d"_s)->mics, std::nullopt) << "no \"at\": absent";
    EXPECT_EQ(decoded.entries.find(u"e"_s)->mics, std::nullopt);
}

TEST(KnownDeviceEntryCodec, AWrongTypeStopsTheReadingAndKeepsWhatCameBefore)
{
    // One wrong type per row. A string of unknown meaning is no fault ("kind":"fridge" gives
    // unknown), but a number in its place is.
    const char *const faults[] = {
        R"("name":1)",
        R"("kind":2)",
        R"("caps":[])",
        R"("hostToken":null)",
        R"("memberToken":3)",
        R"("tier":true)",
        R"("unlinkOwedAt":"1")",
        R"("pv":"4")",
        R"("micPick":5)",
        R"("ts":"now")",
        R"("mics":{"at":1,"inputs":[{"id":"m","name":3}]})",
        R"("mics":{"at":1,"inputs":[],"chosen":4})",
    };
    for (const char *fault : faults) {
        const QString text = uR"({"first":{"name":"One","hostToken":"t1"},"bad":{)"_s
            + QString::fromLatin1(fault) + uR"(},"after":{"name":"Three"}})"_s;
        const KnownDevicesDecode decoded = decodeKnownDevices(text);
        EXPECT_TRUE(decoded.faulted) << fault;
        // "after" is well formed and still missing, which shows that the reading ends at the fault
        // instead of skipping the bad entry.
        EXPECT_EQ(decoded.entries.keys(), QStringList{u"first"_s}) << fault;
    }
}

TEST(KnownDeviceEntryCodec, TextThatIsNoObjectDecodesNothing)
{
    for (const QString &text : {u""_s, u"[]"_s, u"nope"_s, u"\"x\""_s}) {
        const KnownDevicesDecode decoded = decodeKnownDevices(text);
        EXPECT_FALSE(decoded.parsed) << text.toStdString();
        EXPECT_TRUE(decoded.entries.isEmpty());
    }
}

TEST(KnownDeviceEntryCodec, HugeNumbersAreHeldInRange)
{
    const KnownDevicesDecode decoded = decodeKnownDevices(
        uR"({"a":{"pv":1e300,"ts":-1e300,"unlinkOwedAt":18446744073709551615}})"_s);
    ASSERT_FALSE(decoded.faulted);
    const KnownDeviceEntry &a = *decoded.entries.find(u"a"_s);
    // Out-of-range numbers stop at the nearest limit of the field's own type: 1e300 becomes the
    // largest int for pv, and 18446744073709551615, which is 2^64 - 1, becomes the largest qint64
    // for unlinkOwedAt.
    EXPECT_EQ(a.protocolVersion, std::numeric_limits<int>::max());
    EXPECT_EQ(a.ts, std::numeric_limits<qint64>::min());
    EXPECT_EQ(a.unlinkOwedAt, std::numeric_limits<qint64>::max());
}

} // namespace
