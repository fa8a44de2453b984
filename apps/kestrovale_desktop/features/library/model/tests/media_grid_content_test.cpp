/*
 * Checks the decisions behind the media grid: which items belong to a kind, which body the grid
 * shows, which note and action go with it, and when the list must be loaded again. The items are
 * filtered by kind first, and the number left over goes into mediaGridBody. The body it picks then
 * selects the note, so the note tests run through the same chain. Small builders make items and
 * devices that differ just in the fields a case needs.
 */
#include "kestrovale/library_model/media_grid_content.h"

#include "english_catalog.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

SessionMediaItem item(const QString &id, const QString &kind)
{
    return {.id = id, .name = id, .size = 10, .kind = kind, .durationMs = {}, .createdMs = {}};
}

QStringList idsOf(const QList<SessionMediaItem> &items)
{
    QStringList ids;
    for (const auto &i : items)
        ids.append(i.id);
    return ids;
}

// Without the third argument the source has no mounted value at all, which differs from a mounted
// one whose session flag is false. Passing true or false creates the mounted value and sets the
// flag.
LibrarySource device(bool online, bool mediaCapable, std::optional<bool> inItsSession = {})
{
    LibrarySource source;
    source.id = u"dev-1"_s;
    source.name = u"Studio iPad"_s;
    source.online = online;
    source.mediaCapable = mediaCapable;
    if (inItsSession) {
        source.mounted = MountedSource{};
        source.mounted->inItsSession = *inItsSession;
    }
    return source;
}

// Video takes whatever is not known to be something else, so hologram lands there while photo,
// image and audio do not. Audio takes an exact match, which means an unknown kind shows up in one
// list and not in both.
TEST(MediaKindFilter, StillsNeverShowAsVideosButUnknownKindsDo)
{
    const QList<SessionMediaItem> items = {item(u"a"_s, u"video"_s), item(u"b"_s, u"audio"_s),
                                           item(u"c"_s, u"photo"_s), item(u"d"_s, u"image"_s),
                                           item(u"e"_s, u"hologram"_s)};
    EXPECT_EQ(idsOf(mediaOfKind(items, MediaKind::video)), (QStringList{u"a"_s, u"e"_s}));
    EXPECT_EQ(idsOf(mediaOfKind(items, MediaKind::audio)), (QStringList{u"b"_s}));
}

TEST(MediaKindFilter, ContentTypes)
{
    EXPECT_EQ(mediaKindOf(LibraryContentType::videos), MediaKind::video);
    EXPECT_EQ(mediaKindOf(LibraryContentType::audio), MediaKind::audio);
    EXPECT_EQ(mediaKindOf(LibraryContentType::texts), std::nullopt);
}

// listed tells whether a list has arrived and shown how many items of the kind it holds. Both are
// needed, because zero items mean waiting before the first list and empty after it.
struct BodyCase {
    std::string name;
    LibrarySource source;
    bool listed;
    qsizetype shown;
    MediaGridBody expected;
};

class GridBody : public ::testing::TestWithParam<BodyCase>
{};

TEST_P(GridBody, FirstMatchWins)
{
    EXPECT_EQ(mediaGridBody(GetParam().source, GetParam().listed, GetParam().shown), GetParam().expected);
}

// Each early row would also fit a later answer. The offline device has 3 items listed and still
// gives offline, and the one without media gives lanOnly despite the same 3. Being in its session
// makes an offline device count as connected, so that row reaches tiles.
INSTANTIATE_TEST_SUITE_P(
    Bodies, GridBody,
    ::testing::Values(
        BodyCase{"an offline device", device(false, true), true, 3, MediaGridBody::offline},
        BodyCase{"an offline device in its session is connected", device(false, true, true), true, 3,
                 MediaGridBody::tiles},
        BodyCase{"a device without media", device(true, false), true, 3, MediaGridBody::lanOnly},
        BodyCase{"nothing listed yet", device(true, true), false, 0, MediaGridBody::waiting},
        BodyCase{"this computer waits for its first list", LibrarySource::thisMac(0), false, 0,
                 MediaGridBody::waiting},
        BodyCase{"this computer empty", LibrarySource::thisMac(0), true, 0, MediaGridBody::thisComputerEmpty},
        BodyCase{"a device empty", device(true, true), true, 0, MediaGridBody::deviceEmpty},
        BodyCase{"tiles", LibrarySource::thisMac(0), true, 2, MediaGridBody::tiles}),
    RowName{});

// The device did answer, but its one photo is filtered out, so zero items are shown with listed
// set to true. That gives deviceEmpty instead of waiting, and the note names both the device and
// the kind asked for.
TEST(GridNote, ADeviceListingOnlyPhotosShowsItsEmptyVideoNote)
{
    const LibrarySource source = device(true, true);
    const auto shown = mediaOfKind({item(u"p"_s, u"photo"_s)}, MediaKind::video);
    const MediaGridBody body = mediaGridBody(source, true, shown.size());
    // The assertion ends the test here on a wrong body, since the note checks below would then
    // compare against a different note.
    ASSERT_EQ(body, MediaGridBody::deviceEmpty);
    const auto note = mediaGridNote(english(), body, source, MediaKind::video);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->icon, u"video"_s);
    EXPECT_EQ(note->title, u"No videos on Studio iPad yet"_s);
    EXPECT_EQ(note->body, u"Nothing to show yet. Recordings made on the device appear here as links."_s);
    EXPECT_EQ(mediaGridNote(english(), body, source, MediaKind::audio)->title,
              u"No audio on Studio iPad yet"_s);
}

// Same path for this computer: a video does not count for the audio page, so the grid is empty
// although the list is not.
TEST(GridNote, ThisComputersAudioWithOnlyVideosIsEmpty)
{
    const LibrarySource source = LibrarySource::thisMac(0);
    const auto shown = mediaOfKind({item(u"v"_s, u"video"_s)}, MediaKind::audio);
    const MediaGridBody body = mediaGridBody(source, true, shown.size());
    ASSERT_EQ(body, MediaGridBody::thisComputerEmpty);
    const auto note = mediaGridNote(english(), body, source, MediaKind::audio);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->icon, u"waveform"_s);
    EXPECT_EQ(note->title, u"No pulled media yet"_s);
}

TEST(GridNote, TheNetworkNoteNamesTheDevice)
{
    const auto note = mediaGridNote(english(), MediaGridBody::lanOnly, device(true, false), MediaKind::video);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->icon, u"globe"_s);
    EXPECT_EQ(note->title, u"Needs the same network"_s);
    EXPECT_TRUE(note->body.contains(u"Put Studio iPad on the same Wi-Fi"_s)) << note->body.toStdString();
    // Tiles need no note, so the result is nullopt and a caller has to test it before reading a
    // field.
    EXPECT_EQ(mediaGridNote(english(), MediaGridBody::tiles, device(true, false), MediaKind::video),
              std::nullopt);
}

// The action depends on three things: whether a direct connection is possible, whether one is
// running, and whether the device is already in its session. The last row shows that a session
// removes the button even when connecting would be possible.
struct ActionCase {
    std::string name;
    LibrarySource source;
    bool canConnectDirectly;
    bool busy;
    LanOnlyAction expected;
};

class NetworkNoteAction : public ::testing::TestWithParam<ActionCase>
{};

TEST_P(NetworkNoteAction, Shown)
{
    EXPECT_EQ(lanOnlyAction(GetParam().source, GetParam().canConnectDirectly, GetParam().busy),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, NetworkNoteAction,
    ::testing::Values(
        ActionCase{"the button", device(true, false), true, false, LanOnlyAction::reconnect},
        ActionCase{"the ring while it runs", device(true, false), true, true, LanOnlyAction::busy},
        ActionCase{"none without the action", device(true, false), false, false, LanOnlyAction::none},
        ActionCase{"none in the device's session", device(true, false, true), true, false,
                   LanOnlyAction::none}),
    RowName{});

// The identity is compared before and after single changes. Name and reconnecting leave it equal,
// while another kind or a session flag turned true makes it differ.
TEST(GridIdentity, OnlyWhatDecidesTheListCounts)
{
    LibrarySource source = device(true, true);
    const MediaGridIdentity before = mediaGridIdentity(source, MediaKind::video);
    source.name = u"Renamed"_s;
    source.reconnecting = true;
    EXPECT_EQ(mediaGridIdentity(source, MediaKind::video), before);
    EXPECT_NE(mediaGridIdentity(source, MediaKind::audio), before);
    // A mounted value with its default flag must equal no mounted value, otherwise mounting alone
    // would look like a different list.
    source.mounted = MountedSource{};
    EXPECT_EQ(mediaGridIdentity(source, MediaKind::video), before) << "no session flag counts as false";
    source.mounted->inItsSession = true;
    EXPECT_NE(mediaGridIdentity(source, MediaKind::video), before);
}

// With only audio listed, the video page reloads and the audio page does not. An empty list is not
// enough on its own: an offline device and one without media both stay as they are.
TEST(GridHubChange, ReloadsOnlyWhileReachableAndNothingOfTheKindIsListed)
{
    const QList<SessionMediaItem> onlyAudio = {item(u"a"_s, u"audio"_s)};
    EXPECT_TRUE(mediaGridReloadsOnHubChange(device(true, true), onlyAudio, MediaKind::video));
    EXPECT_FALSE(mediaGridReloadsOnHubChange(device(true, true), onlyAudio, MediaKind::audio));
    EXPECT_FALSE(mediaGridReloadsOnHubChange(device(false, true), {}, MediaKind::video));
    EXPECT_FALSE(mediaGridReloadsOnHubChange(device(true, false), {}, MediaKind::video));
    EXPECT_TRUE(mediaGridReloadsOnHubChange(LibrarySource::thisMac(0), {}, MediaKind::video));
}

} // namespace
