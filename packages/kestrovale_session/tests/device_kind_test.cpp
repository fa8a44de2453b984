/*
 * Pins down the text forms of device kinds and capabilities and the rules of the capability set. A
 * kind must match its name exactly, while a capability list is read leniently and written back in
 * one fixed order, so equal sets have equal texts.
 */
#include "kestrovale/session/device_kind.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

TEST(DeviceCapabilities, GoBeyondDisplayUnlessAScreenIsAllTheyTell)
{
    using enum DeviceCapability;
    // An empty set tells nothing and therefore counts as going beyond display. Beside display,
    // textVersions and strip leave the answer at false, while control turns it to true.
    const struct {
        DeviceCapabilities capabilities;
        bool beyond;
    } cases[] = {
        {{}, true},
        {{display, textVersions, strip}, false},
        {{display}, false},
        {{display, control}, true},
        {{stripSubtitles}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.capabilities.beyondDisplay(), c.beyond) << c.capabilities.members().size();
}

TEST(DeviceCapabilities, KeepTheirMembersInDeclarationOrder)
{
    using enum DeviceCapability;
    // strip is given twice and out of order; it is kept once, behind control.
    const DeviceCapabilities capabilities{strip, control, strip};
    EXPECT_EQ(capabilities.members(), (QList<DeviceCapability>{control, strip}));
    EXPECT_EQ(capabilities, (DeviceCapabilities{control, strip}));
    EXPECT_TRUE(capabilities.has(control));
    EXPECT_FALSE(capabilities.has(display));
}

TEST(DeviceKind, TravelsAsItsExactNameAndUnknownAsTheEmptyText)
{
    EXPECT_EQ(deviceKindWire(DeviceKind::tv), u"tv"_s);
    EXPECT_EQ(deviceKindWire(DeviceKind::unknown), u""_s);
    // Case and spaces count, so "TV" and " tv" are unknown. A null view is treated like the empty
    // text.
    const struct {
        QStringView wire;
        DeviceKind kind;
    } cases[] = {
        {u"tv", DeviceKind::tv},
        {u"phone", DeviceKind::phone},
        {u"TV", DeviceKind::unknown},
        {u"", DeviceKind::unknown},
        {QStringView(), DeviceKind::unknown},
        {u"unknown", DeviceKind::unknown},
        {u" tv", DeviceKind::unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(deviceKindFromWire(c.wire), c.kind) << c.wire.toString().toStdString();
}

TEST(DeviceCapabilities, DecodeSkippingWhatNamesNoMemberAndEncodeInDeclarationOrder)
{
    using enum DeviceCapability;
    // Entries are trimmed but keep their case: " media " and " display" count, the blank ones,
    // "Display" and "cloudy" are skipped, and the repeated display merges, which leaves display
    // and media.
    const DeviceCapabilities read = DeviceCapabilities::decode(u" media , ,Display,cloudy, display,display");
    EXPECT_EQ(read, (DeviceCapabilities{display, media}));
    EXPECT_EQ(read.encode(), u"display,media"_s);
    EXPECT_EQ(DeviceCapabilities::decode(u""), DeviceCapabilities{});
    EXPECT_EQ(DeviceCapabilities::decode(QStringView()).encode(), u""_s);
    EXPECT_EQ((DeviceCapabilities{strip, control}).encode(), u"control,strip"_s);
    // Joins two sets; textVersions is in both and is written once.
    EXPECT_EQ((DeviceCapabilities{textVersions}).withAll({strip, stripSubtitles, textVersions}).encode(),
              u"textVersions,strip,stripSubtitles"_s);
}

TEST(DeviceCapabilities, EveryMemberReadsBackFromItsWireName)
{
    DeviceCapabilities all;
    // Relies on the values running from 0 without gaps up to stripSubtitles. A member declared
    // after it would not be covered until this bound is moved.
    for (int i = 0; i <= int(DeviceCapability::stripSubtitles); ++i)
        all = all.withAll({DeviceCapability(i)});
    EXPECT_EQ(all.members().size(), int(DeviceCapability::stripSubtitles) + 1);
    EXPECT_EQ(DeviceCapabilities::decode(all.encode()), all);
}

} // namespace
