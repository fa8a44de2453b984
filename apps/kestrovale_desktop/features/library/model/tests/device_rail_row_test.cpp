/*
 * Checks what a device's row in the rail shows: which subtitle applies, and the tag, height, dot,
 * opacity and trailing icon that go with it. The helpers build a device either with a mounted
 * library or merely known to the hub, and with() then changes single flags on a copy. The table
 * covers the choice of subtitle together with its English text, and the remaining tests look at
 * the parts of the row that follow from the same state.
 */
#include "kestrovale/library_model/device_rail_row.h"

#include "english_catalog.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// A device with a mounted library (live or kept).
LibrarySource mounted(bool online, bool paired)
{
    // The device holds one script, s1, which gives the row its count of 1 and lets a case mark s1
    // as being edited.
    return LibrarySource::device({.deviceId = u"phone-1"_s,
                                  .name = u"Pixel"_s,
                                  .kind = DeviceKind::phone,
                                  .online = online,
                                  .scripts = {Script({.id = u"s1"_s})},
                                  .paired = paired,
                                  .tier = DeviceTier::linked});
}

/// A known device for which the hub holds no library.
LibrarySource known(bool sighted, bool paired)
{
    // Without a library, the subtitle has to be told from the pairing, the sighting and the flags
    // a case adds. A device that is both paired and sighted counts as connecting.
    KnownDevice device{.id = u"phone-1"_s, .name = u"Pixel"_s, .kind = DeviceKind::phone, .paired = paired};
    device.presence.sighted = sighted;
    return LibrarySource::known(device, std::nullopt, false, false);
}

// Takes the source by value and returns the changed copy, so a case can set flags inside the list
// of values, where no statements fit.
template <typename Change>
LibrarySource with(LibrarySource source, Change change)
{
    change(source);
    return source;
}

struct SubtitleCase {
    std::string name;
    LibrarySource device;
    bool dragHovers = false;
    // Optional, because deviceSubtitle learns only whether the show has a line, while
    // deviceRowLook gets the text itself to display.
    std::optional<QString> showStatus;
    DeviceSubtitle subtitle;
    QString text;
};

class DeviceRowSubtitle : public ::testing::TestWithParam<SubtitleCase>
{};

TEST_P(DeviceRowSubtitle, FirstThatApplies)
{
    const SubtitleCase &c = GetParam();
    // The chosen kind and the displayed text are compared separately, so a failure shows whether
    // the order of the rules or the wording has changed.
    EXPECT_EQ(deviceSubtitle(c.device, c.dragHovers, c.showStatus.has_value()), c.subtitle);
    EXPECT_EQ(deviceRowLook(english(), c.device, c.dragHovers, c.showStatus).subtitle, c.text);
}

// The cases run from the strongest rule to the weakest: a drag, a pending link, editing, the
// show's line, connecting, and then the resting states. The first case has a show line and still
// gives dropSends, because a drag outranks it. Editing counts only on a connected device, so an
// offline one that still lists s1 is lost. Standing by takes a paired device out of the connecting
// and lost states: it needs a connect without a library and is offline with a kept one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceRowSubtitle,
    ::testing::Values(
        SubtitleCase{"a drag over a device that receives", mounted(true, true), true, u"Playing"_s,
                     DeviceSubtitle::dropSends, u"Drop to send here"_s},
        SubtitleCase{"a drag over a paired device that must be reached",
                     known(true, true),
                     true,
                     {},
                     DeviceSubtitle::dropReconnects,
                     u"Reconnect"_s},
        SubtitleCase{"a drag over an unpaired device that must be reached",
                     known(true, false),
                     true,
                     {},
                     DeviceSubtitle::dropAddsDevice,
                     u"Add a device"_s},
        SubtitleCase{"a link waits, even while editing",
                     with(mounted(true, true),
                          [](LibrarySource &s) {
                              s.linkPending = true;
                              s.editingScriptIds = {u"s1"_s};
                          }),
                     false,
                     {},
                     DeviceSubtitle::linkPending,
                     u"Accept the link on that device — it is asking there now"_s},
        SubtitleCase{"editing wins over the show's line",
                     with(mounted(true, true), [](LibrarySource &s) { s.editingScriptIds = {u"s1"_s}; }),
                     false, u"Playing"_s, DeviceSubtitle::editing, u"Editing"_s},
        SubtitleCase{"the show's line wins over connecting",
                     with(mounted(true, true), [](LibrarySource &s) { s.reconnecting = true; }), false,
                     u"Playing"_s, DeviceSubtitle::showStatus, u"Playing"_s},
        SubtitleCase{"reconnecting",
                     with(mounted(false, true), [](LibrarySource &s) { s.reconnecting = true; }),
                     false,
                     {},
                     DeviceSubtitle::connecting,
                     u"Connecting…"_s},
        SubtitleCase{"paired and sighted while its library has not come",
                     known(true, true),
                     false,
                     {},
                     DeviceSubtitle::connecting,
                     u"Connecting…"_s},
        SubtitleCase{"paired and gone", mounted(false, true), false, {}, DeviceSubtitle::lost, u"Offline"_s},
        SubtitleCase{"gone while still listing the texts it edited",
                     with(mounted(false, true), [](LibrarySource &s) { s.editingScriptIds = {u"s1"_s}; }),
                     false,
                     {},
                     DeviceSubtitle::lost,
                     u"Offline"_s},
        SubtitleCase{"an unpaired device sighted without a library",
                     known(true, false),
                     false,
                     {},
                     DeviceSubtitle::needsConnect,
                     u"Tap to connect"_s},
        SubtitleCase{"standing by without a library",
                     with(known(true, true), [](LibrarySource &s) { s.standingBy = true; }),
                     false,
                     {},
                     DeviceSubtitle::needsConnect,
                     u"Tap to connect"_s},
        SubtitleCase{"standing by with its kept library",
                     with(mounted(false, true), [](LibrarySource &s) { s.standingBy = true; }),
                     false,
                     {},
                     DeviceSubtitle::offline,
                     u"Offline · last snapshot"_s},
        SubtitleCase{"an unpaired device's kept library",
                     mounted(false, false),
                     false,
                     {},
                     DeviceSubtitle::offline,
                     u"Offline · last snapshot"_s},
        SubtitleCase{"paired and connected",
                     mounted(true, true),
                     false,
                     {},
                     DeviceSubtitle::ready,
                     u"Ready"_s},
        SubtitleCase{"connected without a pairing",
                     mounted(true, false),
                     false,
                     {},
                     DeviceSubtitle::connectedUnpaired,
                     u"Online"_s}),
    RowName());

TEST(DeviceRowLook, APendingLinkTakesThreeLinesInATallRow)
{
    const RailRowLook look = deviceRowLook(
        english(), with(mounted(true, false), [](LibrarySource &s) { s.linkPending = true; }), false,
        std::nullopt);
    // The height goes with the subtitle's lines: 76 for the three lines here, and 64 for the two
    // lines of a guest below.
    EXPECT_EQ(look.height, 76);
    EXPECT_EQ(look.subtitleLines, 3);
    EXPECT_EQ(look.dot, RailDot::pulsing);
    // The same device without a pending link is tagged as a guest in the next test; while the link
    // waits, the tag is left out.
    EXPECT_TRUE(look.tag.isEmpty());
}

TEST(DeviceRowLook, AGuestIsTaggedUntilADragHovers)
{
    // Online but not paired is what makes a guest; the name and kind of the device play no part in
    // these expectations.
    const RailRowLook guest = deviceRowLook(english(), mounted(true, false), false, std::nullopt);
    EXPECT_EQ(guest.tag, u"Guest"_s);
    EXPECT_EQ(guest.height, 64);
    EXPECT_EQ(guest.subtitleLines, 2);
    EXPECT_EQ(guest.dot, RailDot::live);
    EXPECT_EQ(guest.subtitleInk, RailInk::muted);

    // Only the hovering drag differs from the row above, yet the tag goes, the height falls from
    // 64 to 52 and the subtitle turns from muted to accent.
    const RailRowLook hovered = deviceRowLook(english(), mounted(true, false), true, std::nullopt);
    EXPECT_TRUE(hovered.tag.isEmpty());
    EXPECT_EQ(hovered.height, 52);
    EXPECT_EQ(hovered.subtitleInk, RailInk::accent);
}

TEST(DeviceRowLook, OnlyLiveOrConnectingRowsAreAtFullStrength)
{
    EXPECT_EQ(deviceRowLook(english(), mounted(true, true), false, std::nullopt).opacity, 1.0);
    // This device has no library yet, but it is paired and in sight, so it counts as connecting
    // and is not dimmed.
    EXPECT_EQ(deviceRowLook(english(), known(true, true), false, std::nullopt).opacity, 1.0);
    const RailRowLook gone = deviceRowLook(english(), mounted(false, true), false, std::nullopt);
    EXPECT_DOUBLE_EQ(gone.opacity, 0.62);
    EXPECT_EQ(gone.dot, RailDot::idle);
    // Differs from the connecting device above only in standingBy, and that is enough to dim the
    // row to 0.62.
    const RailRowLook waiting = deviceRowLook(
        english(), with(known(true, true), [](LibrarySource &s) { s.standingBy = true; }), false,
        std::nullopt);
    EXPECT_DOUBLE_EQ(waiting.opacity, 0.62);
}

TEST(DeviceRowLook, TrailingIconSaysWhatATapDoes)
{
    // An unpaired device in sight is offered for adding, and a paired one out of sight for
    // reconnecting. Both are built by known(), so neither has a library that a tap could open.
    EXPECT_EQ(deviceRowLook(english(), known(true, false), false, std::nullopt).trailingIcon,
              (RailTrailingIcon{.icon = u"plusCircle"_s, .size = 16, .ink = RailInk::accent}));
    EXPECT_EQ(deviceRowLook(english(), known(false, true), false, std::nullopt).trailingIcon,
              (RailTrailingIcon{.icon = u"reconnect"_s, .size = 15, .ink = RailInk::muted}));
    // A lost device that keeps its library is browsed, not reconnected, by a tap.
    EXPECT_EQ(deviceRowLook(english(), mounted(false, true), false, std::nullopt).trailingIcon, std::nullopt);
    EXPECT_EQ(deviceRowLook(english(), mounted(true, true), false, std::nullopt).trailingIcon, std::nullopt);
}

TEST(DeviceRowLook, EditingBadgesTheTileAndPulses)
{
    const RailRowLook look = deviceRowLook(
        english(), with(mounted(true, true), [](LibrarySource &s) { s.editingScriptIds = {u"s1"_s}; }), false,
        std::nullopt);
    EXPECT_TRUE(look.editingBadge);
    // A pending link makes the dot pulse as well, so the badge is checked along with it to tell
    // that this row is about editing.
    EXPECT_EQ(look.dot, RailDot::pulsing);
    EXPECT_EQ(look.tint, 0xFF0A84FF);
    EXPECT_EQ(look.glyph, u"phone"_s);
    EXPECT_EQ(look.title, u"Pixel"_s);
    // The count is the number of scripts in the mounted library, here the single one that
    // mounted() puts there.
    EXPECT_EQ(look.count, 1);
}

} // namespace
