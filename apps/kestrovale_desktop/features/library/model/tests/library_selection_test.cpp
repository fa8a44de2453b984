/*
 * Checks how a selected rail id is turned into the library on show, into the action of a click,
 * and into the selection that survives a change of the lists. The ids come in four forms:
 * this-mac, a bare device id, and the prefixes source: and collection:. One fixture supplies the
 * devices, external sources and collections that those ids are resolved against. An id that no
 * longer resolves falls back to this-mac.
 */
#include "kestrovale/library_model/library_selection.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// The id doubles as the name, and the kind is phone even for tablet-2, so the expected results
// rest on the id and the mounted or online state, not on the kind.
LibrarySource mountedDevice(const QString &id, bool online)
{
    return LibrarySource::device({.deviceId = id, .name = id, .kind = DeviceKind::phone, .online = online});
}

LibrarySource knownDevice(const QString &id)
{
    return LibrarySource::known({.id = id, .kind = DeviceKind::phone}, std::nullopt, false, false);
}

class LibrarySelectionTest : public ::testing::Test
{
protected:
    CollectionLookup lookup()
    {
        // The closure holds the fixture's this pointer and reads collections when it is called, so
        // it must not outlive the test. A match is returned as a copy, and an unknown id gives
        // nullopt.
        return [this](const QString &id) -> std::optional<Collection> {
            for (const Collection &each : collections)
                if (each.id == id)
                    return each;
            return std::nullopt;
        };
    }

    LibrarySource thisMac = LibrarySource::thisMac(3);
    // One device for each state that matters here: mounted and online, mounted but offline, and
    // known without a mounted library.
    QList<LibrarySource> devices = {mountedDevice(u"phone-1"_s, true), mountedDevice(u"tablet-2"_s, false),
                                    knownDevice(u"tv-3"_s)};
    QList<ExternalSourceState> external = {{.kind = ExternalSourceKind::files, .count = 4}};
    QList<Collection> collections = {{.id = u"p1"_s, .name = u"Talks"_s}};
};

// A collection splits the answer: the source shown is this computer, while the rail keeps the
// collection's own id highlighted. The lookup knows the collection as p1, so the collection:
// prefix has to come off before it is asked.
TEST_F(LibrarySelectionTest, ShowsTheSelectedItemOrFallsBackToThisComputer)
{
    const struct {
        QString selected;
        QString shownId;
        QString railSelection;
        bool collection;
    } cases[] = {
        {u"this-mac"_s, u"this-mac"_s, u"this-mac"_s, false},
        {u"phone-1"_s, u"phone-1"_s, u"phone-1"_s, false},
        {u"tablet-2"_s, u"tablet-2"_s, u"tablet-2"_s, false}, // offline but mounted stays shown
        {u"gone-9"_s, u"this-mac"_s, u"this-mac"_s, false},
        {u"source:files"_s, u"source:files"_s, u"source:files"_s, false},
        {u"source:notion"_s, u"this-mac"_s, u"this-mac"_s, false}, // Notion left the states
        {u"collection:p1"_s, u"this-mac"_s, u"collection:p1"_s, true},
        {u"collection:deleted"_s, u"this-mac"_s, u"this-mac"_s, false},
    };
    for (const auto &c : cases) {
        const ShownLibrary shown = shownLibrary(c.selected, thisMac, devices, external, lookup());
        EXPECT_EQ(shown.source.id, c.shownId) << c.selected.toStdString();
        EXPECT_EQ(shown.railSelection, c.railSelection) << c.selected.toStdString();
        EXPECT_EQ(shown.collection.has_value(), c.collection) << c.selected.toStdString();
    }
    // The count of 4 comes from the external state in the fixture, which shows that the source is
    // built from that state and not just from its id.
    EXPECT_EQ(shownLibrary(u"source:files"_s, thisMac, devices, external, lookup()).source.scriptCount, 4);
    EXPECT_FALSE(shownLibrary(u"collection:p1"_s, thisMac, devices, external, {}).collection)
        << "without an arranger there are no collections";
}

TEST_F(LibrarySelectionTest, AKnownDeviceWithoutALibraryIsReachedNotSelected)
{
    // Only tv-3 gives reach. Being offline is not enough, since tablet-2 is still selected, and
    // ids that are not in the device list at all are selected as well.
    EXPECT_EQ(railSelectFor(u"tv-3"_s, devices), RailSelect::reach);
    EXPECT_EQ(railSelectFor(u"phone-1"_s, devices), RailSelect::select);
    EXPECT_EQ(railSelectFor(u"tablet-2"_s, devices), RailSelect::select);
    EXPECT_EQ(railSelectFor(u"collection:p1"_s, devices), RailSelect::select);
    EXPECT_EQ(railSelectFor(u"this-mac"_s, devices), RailSelect::select);
}

TEST_F(LibrarySelectionTest, TheSelectionIsKeptOnlyWhileItNamesSomething)
{
    // This function takes the ids of mounted devices and not the sources, so tablet-2 counts as
    // gone here although the fixture still lists it.
    const QList<QString> mounted = {u"phone-1"_s};
    const struct {
        QString selected;
        QString kept;
    } cases[] = {
        {u"this-mac"_s, u"this-mac"_s},           {u"phone-1"_s, u"phone-1"_s},
        {u"tablet-2"_s, u"this-mac"_s}, // its mounted source is gone
        {u"source:files"_s, u"source:files"_s},   {u"source:gdocs"_s, u"this-mac"_s},
        {u"collection:p1"_s, u"collection:p1"_s}, {u"collection:deleted"_s, u"this-mac"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keptLibrarySelection(c.selected, external, mounted, lookup()), c.kept)
            << c.selected.toStdString();
}

TEST(LibraryExternalRailIds, NameTheirKind)
{
    EXPECT_EQ(externalKindOfRailId(u"source:files"_s), ExternalSourceKind::files);
    EXPECT_EQ(externalKindOfRailId(u"source:notion"_s), ExternalSourceKind::notion);
    EXPECT_EQ(externalKindOfRailId(u"source:gdocs"_s), ExternalSourceKind::gdocs);
    // An unknown name after the prefix and an id without the prefix both give nullopt. The
    // fixture's list of external sources plays no part in this mapping.
    EXPECT_EQ(externalKindOfRailId(u"source:dropbox"_s), std::nullopt);
    EXPECT_EQ(externalKindOfRailId(u"this-mac"_s), std::nullopt);
}

} // namespace
