/*
 * Pins down which rows the library's source rail lists, in what order, and how each kind of row
 * looks. The list tests build sections with `railSections`, flatten them through `outline` and
 * compare the whole result, so a missing, extra or misplaced row fails. The look tests call the
 * row functions directly and check the fields they return. Source rows run from a table in which a
 * case pairs a state with the subtitle, ink and count expected of it.
 */
#include "kestrovale/library_model/rail_row_look.h"
#include "kestrovale/library_model/sources_rail.h"

#include "english_catalog.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The id doubles as the name, and the device is online and paired, so devices in these tests
// differ only by id and tier.
LibrarySource device(const QString &id, DeviceTier tier)
{
    return LibrarySource::device({.deviceId = id, .name = id, .online = true, .paired = true, .tier = tier});
}

// Gives a line for each section's label, then one for each of its rows, indented by two spaces so
// that a row can't be taken for a label. A "Screens" section holding tv-1 becomes "Screens", "
// tv-1".
QStringList outline(const QList<RailSection> &sections)
{
    QStringList lines;
    for (const RailSection &section : sections) {
        lines.append(railSectionLabel(english(), section.kind));
        for (const RailRow &row : section.rows)
            lines.append(u"  "_s + row.railId);
    }
    return lines;
}

// Empty lists of collections and sources must leave no bare headings behind: the outline ends
// after the three device rows.
TEST(SourcesRail, WithNothingElseOnlyMyDevicesAreListed)
{
    const QList<RailSection> sections = railSections(
        LibrarySource::thisMac(0),
        {device(u"phone-1"_s, DeviceTier::linked), device(u"pad-1"_s, DeviceTier::linked)}, {}, {});
    EXPECT_EQ(outline(sections),
              (QStringList{u"My devices"_s, u"  this-mac"_s, u"  phone-1"_s, u"  pad-1"_s}));
    // The outline holds only labels and ids, so the kinds of the rows need their own check.
    EXPECT_EQ(sections[0].rows[0].kind, RailRow::Kind::thisMac);
    EXPECT_EQ(sections[0].rows[1].kind, RailRow::Kind::device);
}

TEST(SourcesRail, ScreensCollectionsAndSourcesFollowInOrder)
{
    const RailCollection talks{.collection = {.id = u"c1"_s, .name = u"Talks"_s},
                               .count = 2,
                               .naming = false};
    const RailCollection drafts{.collection = {.id = u"c2"_s, .name = u"Drafts"_s},
                                .count = 0,
                                .naming = true};
    // The phone stands between the two screens in the input. The outline expected below therefore
    // shows devices split by tier, with the given order kept inside each group: phone-1 moves up
    // under "My devices", and tv-1 still comes before tv-2.
    const QList<RailSection> sections = railSections(
        LibrarySource::thisMac(3),
        {device(u"tv-1"_s, DeviceTier::screen), device(u"phone-1"_s, DeviceTier::linked),
         device(u"tv-2"_s, DeviceTier::screen)},
        {talks, drafts},
        {{.kind = ExternalSourceKind::files, .connected = true},
         {.kind = ExternalSourceKind::notion, .connected = false}});
    // Device rows use the bare device id, while collections and sources carry a prefix: the
    // collection "c1" becomes "collection:c1".
    EXPECT_EQ(outline(sections),
              (QStringList{u"My devices"_s, u"  this-mac"_s, u"  phone-1"_s, u"Screens"_s, u"  tv-1"_s,
                           u"  tv-2"_s, u"Collections"_s, u"  collection:c1"_s, u"  collection:c2"_s,
                           u"Sources"_s, u"  source:files"_s, u"  source:notion"_s}));
    EXPECT_EQ(sections[2].rows[1].collection, drafts);
    // Notion is not connected here and still gets its row. Both `state` and `source` must be
    // filled on it and agree on the kind.
    const RailRow &notion = sections[3].rows[1];
    EXPECT_EQ(notion.kind, RailRow::Kind::source);
    EXPECT_EQ(notion.state->kind, ExternalSourceKind::notion);
    EXPECT_EQ(notion.source->externalKind, ExternalSourceKind::notion);
}

TEST(SourcesRail, KindLabels)
{
    EXPECT_EQ(sourceKindLabel(english(), ExternalSourceKind::files), u"Files"_s);
    EXPECT_EQ(sourceKindLabel(english(), ExternalSourceKind::notion), u"Notion"_s);
    EXPECT_EQ(sourceKindLabel(english(), ExternalSourceKind::gdocs), u"Google Docs"_s);
}

// The last argument of `thisMacRowLook` says whether such a drag is over the row. It switches the
// subtitle and its ink, and the count passes through either way.
TEST(ThisMacRow, SaysADropPullsInWhileATakenDragHovers)
{
    const RailRowLook resting = thisMacRowLook(english(), LibrarySource::thisMac(0), false);
    EXPECT_EQ(resting.title, u"This computer"_s);
    EXPECT_EQ(resting.subtitle, u"Source of truth"_s);
    EXPECT_EQ(resting.subtitleInk, RailInk::muted);
    EXPECT_EQ(resting.count, 0); // not drawn
    EXPECT_EQ(resting.dot, RailDot::none);
    EXPECT_EQ(resting.tint, 0xFF6E6E73);
    EXPECT_EQ(resting.glyph, u"monitor"_s);

    const RailRowLook hovered = thisMacRowLook(english(), LibrarySource::thisMac(4), true);
    EXPECT_EQ(hovered.subtitle, u"Drop to pull in"_s);
    EXPECT_EQ(hovered.subtitleInk, RailInk::accent);
    EXPECT_EQ(hovered.count, 4);
}

// A collection without a `colorValue` leaves `tint` empty instead of getting a default colour, and
// `thinking` follows `naming`.
TEST(CollectionRow, TakesItsColourOrTheAccentAndThinksWhileNamed)
{
    const RailRowLook plain = collectionRowLook(
        {.collection = {.id = u"c1"_s, .name = u"Talks"_s}, .count = 3, .naming = false});
    EXPECT_EQ(plain.tint, std::nullopt);
    EXPECT_EQ(plain.glyph, u"layers"_s);
    EXPECT_EQ(plain.title, u"Talks"_s);
    EXPECT_FALSE(plain.thinking);
    EXPECT_TRUE(plain.subtitle.isEmpty());
    EXPECT_EQ(plain.count, 3);
    EXPECT_EQ(plain.height, 40);

    const RailRowLook coloured = collectionRowLook(
        {.collection = {.id = u"c2"_s, .name = u"Drafts"_s, .colorValue = 0xFFBF5AF2},
         .count = 0,
         .naming = true});
    EXPECT_EQ(coloured.tint, 0xFFBF5AF2);
    EXPECT_TRUE(coloured.thinking);
}

// One row of the table below: `state` goes into `sourceRowLook`, the last three fields are what
// must come out, and `name` tells the cases apart.
struct SourceCase {
    std::string name;
    ExternalSourceState state;
    QString subtitle;
    RailInk ink;
    qsizetype count;
};

class SourceRow : public ::testing::TestWithParam<SourceCase>
{};

TEST_P(SourceRow, SubtitleInkAndCount)
{
    const RailRowLook look = sourceRowLook(english(), GetParam().state);
    EXPECT_EQ(look.subtitle, GetParam().subtitle);
    EXPECT_EQ(look.subtitleInk, GetParam().ink);
    EXPECT_EQ(look.count, GetParam().count);
    // The dot and the trailing icon have no column in the table, because both follow from the
    // state: the dot pulses while the source is busy, and the icon is there only while it isn't
    // connected.
    EXPECT_EQ(look.dot, GetParam().state.busy ? RailDot::pulsing : RailDot::none);
    EXPECT_EQ(look.trailingIcon.has_value(), !GetParam().state.connected);
}

using Kind = ExternalSourceKind;

// The cases fix which text wins. A busy source with a failed issue still says "Connecting…", and a
// cancelled sign-in returns to the invitation instead of reporting an error. Once connected, the
// account's label comes before the count: Notion with 5 texts shows "Team wiki", while Google Docs
// without a label shows "2 texts". Googletest doesn't accept spaces or apostrophes in generated
// test names, so `RowName` has to supply valid ones.
INSTANTIATE_TEST_SUITE_P(
    States, SourceRow,
    ::testing::Values(
        SourceCase{"busy wins",
                   {.kind = Kind::notion, .busy = true, .issue = SourceIssue::failed},
                   u"Connecting…"_s,
                   RailInk::accent,
                   0},
        SourceCase{"not configured",
                   {.kind = Kind::gdocs, .issue = SourceIssue::notConfigured},
                   u"This source isn’t configured in this build."_s,
                   RailInk::accent,
                   0},
        SourceCase{"failed",
                   {.kind = Kind::notion, .issue = SourceIssue::failed},
                   u"Not connected"_s,
                   RailInk::accent,
                   0},
        SourceCase{"a cancelled sign-in asks again",
                   {.kind = Kind::notion, .issue = SourceIssue::cancelled},
                   u"Tap to connect"_s,
                   RailInk::accent,
                   0},
        SourceCase{"no linked files",
                   {.kind = Kind::files, .connected = true},
                   u"Link a file"_s,
                   RailInk::muted,
                   0},
        SourceCase{"linked files",
                   {.kind = Kind::files, .connected = true, .count = 3},
                   u"3 files"_s,
                   RailInk::muted,
                   3},
        SourceCase{"Notion's workspace",
                   {.kind = Kind::notion, .connected = true, .count = 5, .account = u"Team wiki"_s},
                   u"Team wiki"_s,
                   RailInk::muted,
                   5},
        SourceCase{"Google Docs without an account label",
                   {.kind = Kind::gdocs, .connected = true, .count = 2},
                   u"2 texts"_s,
                   RailInk::muted,
                   2}),
    RowName());

// A plain test may share the name `SourceRow` with the fixture, since the table's cases run under
// "States/SourceRow".
TEST(SourceRow, TileOfItsKind)
{
    const RailRowLook notion = sourceRowLook(english(), {.kind = Kind::notion});
    EXPECT_EQ(notion.title, u"Notion"_s);
    EXPECT_EQ(notion.glyph, u"notion"_s);
    EXPECT_EQ(notion.tint, 0xFF111111);
    EXPECT_EQ(notion.trailingIcon,
              (RailTrailingIcon{.icon = u"plusCircle"_s, .size = 16, .ink = RailInk::accent}));
    EXPECT_EQ(notion.height, 52);
}

} // namespace
