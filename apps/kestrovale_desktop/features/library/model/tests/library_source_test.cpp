/*
 * Checks the values a LibrarySource derives from its kind and state: the glyph and tint, the fixed
 * identity of this computer and of external sources, and whether it is editing or can be linked.
 * Sources are built through the factories thisMac, external, known and device, so the tests also
 * pin what each factory fills in. The looks run as a table with one test per row, the rest as
 * plain tests.
 */
#include "kestrovale/library_model/library_source.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The name labels the generated test, and gtest needs those labels to be unique within a suite.
// The tint is compared as a whole QRgb, so its alpha byte, FF in all rows, counts too.
struct LookCase {
    std::string name;
    LibrarySource source;
    QString glyph;
    QRgb tint;
};

class SourceLook : public ::testing::TestWithParam<LookCase>
{};

TEST_P(SourceLook, GlyphAndTint)
{
    EXPECT_EQ(GetParam().source.glyph(), GetParam().glyph);
    EXPECT_EQ(GetParam().source.tint(), GetParam().tint);
}

// Builds a device about which little but the kind is given, so a difference in look between two
// rows can come from the kind alone.
LibrarySource ofKind(DeviceKind kind)
{
    return LibrarySource::known({.id = u"d"_s, .kind = kind}, std::nullopt, false, false);
}

// Several kinds share a look on purpose of the table: a watch has the phone's glyph but the grey
// tint, and tv, unknown and this computer agree in both glyph and tint.
INSTANTIATE_TEST_SUITE_P(
    Sources, SourceLook,
    ::testing::Values(LookCase{"files", LibrarySource::external(ExternalSourceKind::files, u""_s, 0),
                               u"folder"_s, 0xFF8E8E93},
                      LookCase{"notion", LibrarySource::external(ExternalSourceKind::notion, u""_s, 0),
                               u"notion"_s, 0xFF111111},
                      LookCase{"gdocs", LibrarySource::external(ExternalSourceKind::gdocs, u""_s, 0),
                               u"doc"_s, 0xFF2A8FFF},
                      LookCase{"phone", ofKind(DeviceKind::phone), u"phone"_s, 0xFF0A84FF},
                      LookCase{"watch", ofKind(DeviceKind::watch), u"phone"_s, 0xFF6E6E73},
                      LookCase{"tablet", ofKind(DeviceKind::tablet), u"tablet"_s, 0xFF30D158},
                      LookCase{"tv", ofKind(DeviceKind::tv), u"monitor"_s, 0xFF6E6E73},
                      LookCase{"unknown", ofKind(DeviceKind::unknown), u"monitor"_s, 0xFF6E6E73},
                      LookCase{"this computer", LibrarySource::thisMac(3), u"monitor"_s, 0xFF6E6E73}),
    RowName());

TEST(LibrarySource, ThisComputerAndExternalSources)
{
    const LibrarySource here = LibrarySource::thisMac(12);
    EXPECT_EQ(here.id, u"this-mac"_s);
    EXPECT_TRUE(here.isThisMac && here.online && here.paired && here.mediaCapable && here.libraryAnswered);
    EXPECT_EQ(here.scriptCount, 12);
    EXPECT_TRUE(here.linked());
    EXPECT_TRUE(here.capabilities.isEmpty());

    // An external source is given the desktop kind, yet it is neither this computer nor capable of
    // media, so the kind alone does not identify it.
    const LibrarySource notion = LibrarySource::external(ExternalSourceKind::notion, u"Team wiki"_s, 4);
    EXPECT_EQ(notion.id, u"source:notion"_s);
    EXPECT_EQ(notion.name, u"Team wiki"_s);
    EXPECT_EQ(notion.externalKind, ExternalSourceKind::notion);
    EXPECT_EQ(notion.kind, DeviceKind::desktop);
    EXPECT_FALSE(notion.isThisMac || notion.mediaCapable);
}

TEST(LibrarySource, EditingOnlyWhileOnline)
{
    // Editing needs both parts. Offline, the script ids are kept but editing() is false; online
    // with s1 it is true; online without ids it is false again.
    MountedSource away{.deviceId = u"phone-1"_s, .name = u"Phone"_s, .online = false};
    const LibrarySource offline = LibrarySource::device(away, {.editingScriptIds = {u"s1"_s}});
    EXPECT_EQ(offline.editingScriptIds, (QSet<QString>{u"s1"_s}));
    EXPECT_FALSE(offline.editing());
    away.online = true;
    EXPECT_TRUE(LibrarySource::device(away, {.editingScriptIds = {u"s1"_s}}).editing());
    EXPECT_FALSE(LibrarySource::device(away).editing());
}

// Empty capabilities do not rule a phone out, but a list with just display and textVersions does.
// Control makes the desktop linkable, while a tv stays excluded even with it.
TEST(LibrarySource, OnlyDevicesThatDoMoreThanShowAReadCanBeLinked)
{
    const struct {
        DeviceKind kind;
        DeviceCapabilities capabilities;
        bool linkable;
    } cases[] = {
        {DeviceKind::phone, {}, true},
        {DeviceKind::phone, {DeviceCapability::display, DeviceCapability::textVersions}, false},
        {DeviceKind::desktop, {DeviceCapability::display, DeviceCapability::control}, true},
        {DeviceKind::tv, {DeviceCapability::display, DeviceCapability::control}, false},
    };
    for (const auto &c : cases) {
        const LibrarySource source = LibrarySource::known(
            {.id = u"d"_s, .kind = c.kind, .capabilities = c.capabilities}, std::nullopt, false, false);
        EXPECT_EQ(source.canBeLinked(), c.linkable) << enumName(c.kind).toStdString();
    }
}

} // namespace
