/*
 * Checks the rules behind the library's pages without any user interface. Cards are built from
 * scripts, sources and an optional layout, and their keys are what the saved orders and placements
 * refer to. Drops on those cards turn into a reorder, a grouping or nothing, depending on the
 * page's order key and the zone. The card menu, the line about the source and the rows for a new
 * text are worked out from plain facts in the same way.
 */
#include "kestrovale/library_model/library_meta_line.h"
#include "kestrovale/library_model/library_page_cards.h"
#include "kestrovale/library_model/new_text_choices.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// The title repeats the id, as these tests compare ids and keys only.
Script text(const QString &id, QStringList collectionIds = {})
{
    return Script({.id = id, .title = id, .collectionIds = std::move(collectionIds)});
}

// Each device made here is called Pixel, so in the menus only the id tells one from another.
LibrarySource phone(QList<Script> scripts, bool online = true, const QString &id = u"phone-1"_s)
{
    return LibrarySource::device({.deviceId = id,
                                  .name = u"Pixel"_s,
                                  .kind = DeviceKind::phone,
                                  .online = online,
                                  .scripts = scripts});
}

QStringList keysOf(const QList<LibraryCard> &cards)
{
    QStringList keys;
    for (const LibraryCard &each : cards)
        keys.append(each.key());
    return keys;
}

LibraryLayout layoutOf(LibraryLayout::Placed placed, LibraryLayout::Orders orders)
{
    return LibraryLayout(std::move(placed), std::move(orders));
}

const LibrarySource thisMac = LibrarySource::thisMac(3);

TEST(LibraryPageCards, ThisComputersCardsFollowTheDesksOrder)
{
    const QList<Script> scripts = {text(u"a"_s), text(u"b"_s), text(u"c"_s)};
    LibraryLayout::Orders orders;
    // The empty string is the order key of this computer's own page; a collection uses its id.
    orders.insert(QString(), QStringList{u"c"_s, u"a"_s});
    EXPECT_EQ(keysOf(thisMacCards(scripts, thisMac, std::nullopt)), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    // The order names c and a only. A text it doesn't name comes before those it does, so b leads
    // and c and a follow.
    EXPECT_EQ(keysOf(thisMacCards(scripts, thisMac, layoutOf({}, orders))),
              (QStringList{u"b"_s, u"c"_s, u"a"_s}));
}

TEST(LibraryPageCards, ACollectionHoldsItsOwnTextsThenPlacedDeviceTextsInItsOrder)
{
    const QList<Script> scripts = {text(u"a"_s, {u"p1"_s}), text(u"b"_s), text(u"c"_s, {u"p2"_s, u"p1"_s})};
    const LibrarySource device = phone({text(u"x"_s), text(u"y"_s)});
    // Maps the key of a device's text to the id of the collection it was put in.
    LibraryLayout::Placed placed;
    placed.insert(u"phone-1/y"_s, u"p1"_s);
    placed.insert(u"phone-1/x"_s, u"p2"_s);
    // a and c carry p1 in their own collectionIds, and y is placed there by the layout. b is in no
    // collection and x is placed in p2, so both stay out.
    EXPECT_EQ(keysOf(collectionCards(u"p1"_s, scripts, thisMac, {device}, layoutOf(placed, {}))),
              (QStringList{u"a"_s, u"c"_s, u"phone-1/y"_s}));
    LibraryLayout::Orders orders;
    orders.insert(u"p1"_s, QStringList{u"phone-1/y"_s, u"a"_s});
    // The order reaches across sources: y now comes before a, and c, which it doesn't name, goes
    // first.
    EXPECT_EQ(keysOf(collectionCards(u"p1"_s, scripts, thisMac, {device}, layoutOf(placed, orders))),
              (QStringList{u"c"_s, u"phone-1/y"_s, u"a"_s}));
}

TEST(LibraryPageCards, DropRulesDependOnThePage)
{
    const struct {
        const char *name;
        bool arranger;
        // std::nullopt means the page keeps no order, which differs from the empty string for this
        // computer.
        std::optional<QString> orderKey;
        bool reorder;
        bool group;
    } cases[] = {
        {"this computer", true, QString(), true, true},
        {"a device", true, std::nullopt, false, true},
        {"a collection", true, u"p1"_s, true, false},
        {"no arranger", false, QString(), false, false},
    };
    for (const auto &c : cases) {
        // Reordering needs an order key, and grouping needs a page that isn't itself a collection.
        // Without an arranger both are off, whatever the key.
        const CardDropRules rules = cardDropRules(c.arranger, c.orderKey);
        EXPECT_EQ(rules.reorder, c.reorder) << c.name;
        EXPECT_EQ(rules.group, c.group) << c.name;
    }
}

TEST(LibraryPageCards, DropsGroupOrMoveTheDraggedKey)
{
    const QList<LibraryCard> cards = {{text(u"a"_s), thisMac},
                                      {text(u"b"_s), thisMac},
                                      {text(u"c"_s), thisMac}};
    const LibraryCard deviceCard{text(u"x"_s), phone({text(u"x"_s)})};
    const struct {
        const char *name;
        std::optional<QString> orderKey;
        ScriptDragData dragged;
        qsizetype target;
        CardDropZone zone;
        // The full new order of the page, not just the keys that moved. Dropping c before a gives
        // c, a, b; dropping b after a gives a, b, c, which is still a reorder although nothing
        // changes place.
        std::optional<QStringList> keys; // none: no reorder
        bool groups;
    } cases[] = {
        {"before the first", QString(), cards.at(2).dragData(), 0, CardDropZone::before,
         QStringList{u"c"_s, u"a"_s, u"b"_s}, false},
        {"after the last", QString(), cards.at(0).dragData(), 2, CardDropZone::after,
         QStringList{u"b"_s, u"c"_s, u"a"_s}, false},
        {"after the one before it", QString(), cards.at(1).dragData(), 0, CardDropZone::after,
         QStringList{u"a"_s, u"b"_s, u"c"_s}, false},
        {"onto groups", QString(), cards.at(0).dragData(), 1, CardDropZone::onto, std::nullopt, true},
        {"a device card never reorders this computer", QString(), deviceCard.dragData(), 1,
         CardDropZone::before, std::nullopt, false},
        {"a page without an order never reorders", std::nullopt, cards.at(0).dragData(), 1,
         CardDropZone::after, std::nullopt, false},
    };
    for (const auto &c : cases) {
        const CardDropRoute route = routeCardDrop(cards, c.orderKey, c.dragged, cards.at(c.target), c.zone);
        if (c.groups) {
            // Stops here on another kind of route, since std::get would throw.
            ASSERT_TRUE(std::holds_alternative<GroupCards>(route)) << c.name;
            EXPECT_EQ(std::get<GroupCards>(route).target.script.id(), cards.at(c.target).script.id());
            EXPECT_EQ(std::get<GroupCards>(route).dragged.script.id(), c.dragged.script.id());
        } else if (c.keys) {
            ASSERT_TRUE(std::holds_alternative<ReorderCards>(route)) << c.name;
            EXPECT_EQ(std::get<ReorderCards>(route).keys, *c.keys) << c.name;
            // The rows that expect keys all set an order key, so it can be read without a check.
            EXPECT_EQ(std::get<ReorderCards>(route).orderKey, *c.orderKey) << c.name;
        } else {
            // std::monostate means that the drop does nothing.
            EXPECT_TRUE(std::holds_alternative<std::monostate>(route)) << c.name;
        }
    }
}

TEST(LibraryPageCards, MenusOfferWhatTheSourceAllows)
{
    using Kind = CardMenuEntry::Kind;
    const QList<Collection> collections = {{.id = u"p1"_s, .name = u"Talks"_s},
                                           {.id = u"p2"_s, .name = u"Toasts"_s}};
    const LibrarySource online = phone({text(u"x"_s)});
    const LibrarySource offline = phone({}, false, u"tablet-2"_s);
    const LibrarySource other = phone({}, true, u"laptop-3"_s);
    // Covers each case for sending: phone-1 and laptop-3 are online, tablet-2 is offline and tv-4
    // is merely known. Only the online ones are offered, and never the device that the text is
    // already on.
    const QList<LibrarySource> devices = {online, offline, other,
                                          LibrarySource::known({.id = u"tv-4"_s}, {}, 0, 0)};
    // One version is enough to turn the entry for adding a version into the one that lists them.
    Script versioned = Script({.id = u"v"_s, .versions = {ScriptVersion{}}});
    const struct {
        const char *name;
        CardMenuFacts facts;
        QList<CardMenuEntry> entries;
    } cases[] = {
        {"a text of this computer",
         {.source = thisMac, .script = text(u"a"_s), .collections = collections, .devices = devices},
         {{Kind::addVersion},
          {Kind::sendTo, u"phone-1"_s, u"Pixel"_s},
          {Kind::sendTo, u"laptop-3"_s, u"Pixel"_s}}},
        {"a text with versions, no arranger",
         {.source = thisMac, .script = versioned, .devices = {}},
         {{Kind::versions}}},
        {"a device's text placed in a collection",
         {.source = online,
          .script = text(u"x"_s),
          .movesTexts = true,
          .collections = collections,
          .placedIn = u"p1"_s,
          .devices = devices},
         {{Kind::addVersion},
          {Kind::moveHere},
          {Kind::copyHere},
          {Kind::addToCollection, u"p2"_s, u"Toasts"_s},
          {Kind::sendTo, u"laptop-3"_s, u"Pixel"_s}}},
        {"an offline device's text: no versions, no moves",
         {.source = offline, .script = text(u"y"_s), .devices = devices},
         {{Kind::copyHere},
          {Kind::sendTo, u"phone-1"_s, u"Pixel"_s},
          {Kind::sendTo, u"laptop-3"_s, u"Pixel"_s}}},
    };
    // Compares the entries with their order. The first row has collections but leaves out
    // movesTexts, and gets no collection entries; the third sets it, and is offered p2 alone
    // because the text is already in p1.
    for (const auto &c : cases)
        EXPECT_EQ(cardMenuEntries(c.facts), c.entries) << c.name;
}

TEST(LibraryMetaLine, TellsHowTheSourceIsReached)
{
    using Kind = LibraryMetaLine::Kind;
    const DateTime now = DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000, true);
    const DateTime older = DateTime::fromMillisecondsSinceEpoch(1'600'000'000'000, true);
    const DateTime newer = DateTime::fromMillisecondsSinceEpoch(1'650'000'000'000, true);
    // Offline, with the newer text last, so the line has to find the latest updatedAt:
    // 1,650,000,000,000 and neither the first text's date nor now.
    LibrarySource kept = phone(
        {Script({.id = u"a"_s, .updatedAt = older}), Script({.id = u"b"_s, .updatedAt = newer})}, false);
    LibrarySource inSession = kept;
    // The change must stay in this copy, as the row for kept still expects an offline snapshot.
    inSession.mounted->inItsSession = true;
    const struct {
        const char *name;
        LibrarySource source;
        Kind kind;
        bool reachable;
        // Left at its default for sources that can be reached, and now for unreachable ones
        // without texts to date them by.
        DateTime lastSeen;
    } cases[] = {
        {"this computer", thisMac, Kind::thisComputer, true, {}},
        {"online", phone({}), Kind::onlineSynced, true, {}},
        {"offline in its session", inSession, Kind::inItsSession, true, {}},
        {"offline: its newest text", kept, Kind::offlineSnapshot, false, newer},
        {"offline without texts: now", phone({}, false), Kind::offlineSnapshot, false, now},
        {"a known device", LibrarySource::known({.id = u"tv"_s}, {}, false, false), Kind::offlineSnapshot,
         false, now},
    };
    for (const auto &c : cases) {
        const LibraryMetaLine line = libraryMetaLine(c.source, now);
        EXPECT_EQ(line.kind, c.kind) << c.name;
        EXPECT_EQ(line.reachable, c.reachable) << c.name;
        EXPECT_EQ(line.lastSeen, c.lastSeen) << c.name;
    }
    EXPECT_EQ(libraryMetaLine(thisMac, now).count, 3);
}

TEST(NewTextChoices, RowsFollowWhatIsSetUp)
{
    // Keeps only the choices, so that the checks below compare which rows there are and in what
    // order.
    const auto choices = [](bool dictate, bool write) {
        QList<NewTextChoice> out;
        for (const NewTextRow &row : newTextRows(dictate, write))
            out.append(row.choice);
        return out;
    };
    using C = NewTextChoice;
    EXPECT_EQ(choices(false, false), (QList<C>{C::blank, C::import, C::link}));
    EXPECT_EQ(choices(true, false), (QList<C>{C::blank, C::dictate, C::import, C::link}));
    EXPECT_EQ(choices(true, true), (QList<C>{C::blank, C::dictate, C::write, C::import, C::link}));
    const QList<NewTextRow> all = newTextRows(true, true);
    EXPECT_EQ(all.at(0).key, u"new-text-blank");
    EXPECT_EQ(all.at(2).icon, u"sparkle");
    EXPECT_EQ(all.at(4).key, u"new-text-link");

    // Heights grow with the text size from a base of 14: 21 is one and a half times that, and 48
    // becomes 72. Below 14 they stay put, so size 12 gives 56 and not 48.
    EXPECT_DOUBLE_EQ(newTextRowHeight(false, 14), 48);
    EXPECT_DOUBLE_EQ(newTextRowHeight(true, 14), 56);
    EXPECT_DOUBLE_EQ(newTextRowHeight(true, 12), 56) << "smaller text never shrinks a row";
    EXPECT_DOUBLE_EQ(newTextRowHeight(false, 21), 72);
}

} // namespace
