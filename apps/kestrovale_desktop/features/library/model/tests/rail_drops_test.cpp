/*
 * Checks how a row of the library rail answers a drag held over it. The answer depends on the kind
 * of row, on whether text or media is dragged, and on where the text comes from. One parameterized
 * test runs all cases, and its Target picks which of the three answer functions is asked.
 */
#include "kestrovale/library_model/rail_drops.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The script is the same each time; the source id is what the answers depend on.
ScriptDragData textFrom(const QString &sourceId)
{
    return {.script = Script({.id = u"s1"_s, .title = u"Intro"_s}), .sourceId = sourceId};
}

const MediaDragData clip{.deviceId = u"phone-1"_s,
                         .item = {.id = u"clip.mp4"_s, .name = u"Clip"_s, .size = 10, .kind = u"video"_s}};

// A device whose library is present in the rail. Such a device refuses a card while offline.
LibrarySource mountedDevice(const QString &id, bool online)
{
    return LibrarySource::device({.deviceId = id, .name = id, .online = online, .paired = true});
}

// A device known without a library. Here sighted plays the part that online plays for a mounted
// one: a sighted device answers reachDevice, an unsighted one refuses.
LibrarySource knownDevice(const QString &id, bool sighted)
{
    KnownDevice device{.id = id, .name = id, .paired = true};
    device.presence.sighted = sighted;
    return LibrarySource::known(device, std::nullopt, false, false);
}

// closedCollection is a collection row that has no handler for drops.
enum class Target { thisMac, device, collection, closedCollection };

struct DropCase {
    std::string name;
    Target target;
    // Read for Target::device only; the other rows leave it at its default.
    LibrarySource device;
    RailDrag drag;
    RailDropAnswer answer;
};

class RailDrop : public ::testing::TestWithParam<DropCase>
{};

TEST_P(RailDrop, Answer)
{
    const DropCase &c = GetParam();
    switch (c.target) {
    case Target::thisMac:
        EXPECT_EQ(thisMacDropAnswer(c.drag), c.answer);
        break;
    case Target::device:
        EXPECT_EQ(deviceDropAnswer(c.device, c.drag), c.answer);
        break;
    case Target::collection:
        // The first argument tells whether the collection can take drops at all; when it is false,
        // even a card is refused.
        EXPECT_EQ(collectionDropAnswer(true, c.drag), c.answer);
        break;
    case Target::closedCollection:
        EXPECT_EQ(collectionDropAnswer(false, c.drag), c.answer);
        break;
    }
}

// Its id must match the source id in the row where a device's card is held over its own row, as
// that match is what makes the answer refuse.
const LibrarySource tablet = mountedDevice(u"tablet-1"_s, true);

// A card is refused by the row it came from, be it this computer or a device. A device tells this
// computer's cards (giveToDevice) from those of another device (sendToDevice). Media is taken by
// this computer alone, where it is saved.
INSTANTIATE_TEST_SUITE_P(
    Rows, RailDrop,
    ::testing::Values(
        DropCase{"this computer's own text over its row",
                 Target::thisMac,
                 {},
                 textFrom(u"this-mac"_s),
                 RailDropAnswer::refuse},
        DropCase{"a device's text onto this computer",
                 Target::thisMac,
                 {},
                 textFrom(u"phone-1"_s),
                 RailDropAnswer::takeHere},
        DropCase{"an external source's text onto this computer",
                 Target::thisMac,
                 {},
                 textFrom(u"source:notion"_s),
                 RailDropAnswer::takeHere},
        DropCase{"media onto this computer", Target::thisMac, {}, clip, RailDropAnswer::saveMediaHere},
        DropCase{"a card of this computer onto a device", Target::device, tablet, textFrom(u"this-mac"_s),
                 RailDropAnswer::giveToDevice},
        DropCase{"another device's card onto a device", Target::device, tablet, textFrom(u"phone-1"_s),
                 RailDropAnswer::sendToDevice},
        DropCase{"a device's card over its own row", Target::device, tablet, textFrom(u"tablet-1"_s),
                 RailDropAnswer::refuse},
        DropCase{"media onto a device", Target::device, tablet, clip, RailDropAnswer::refuse},
        DropCase{"a card onto an online device without a library", Target::device,
                 knownDevice(u"tv-1"_s, true), textFrom(u"this-mac"_s), RailDropAnswer::reachDevice},
        DropCase{"a card onto an offline device that keeps its library", Target::device,
                 mountedDevice(u"tablet-1"_s, false), textFrom(u"this-mac"_s), RailDropAnswer::refuse},
        DropCase{"a card onto an unsighted device without a library", Target::device,
                 knownDevice(u"tv-1"_s, false), textFrom(u"this-mac"_s), RailDropAnswer::refuse},
        DropCase{"a device's card onto a collection",
                 Target::collection,
                 {},
                 textFrom(u"phone-1"_s),
                 RailDropAnswer::putInCollection},
        DropCase{"media onto a collection", Target::collection, {}, clip, RailDropAnswer::refuse},
        DropCase{"a card onto a collection without a drop handler",
                 Target::closedCollection,
                 {},
                 textFrom(u"this-mac"_s),
                 RailDropAnswer::refuse}),
    RowName());

} // namespace
