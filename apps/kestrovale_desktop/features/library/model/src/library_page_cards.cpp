/*
 * Builds the card lists of the library pages and works out what a drop or a card's menu can do
 * with them. Cards pair a script with its source, and their keys tie them to the saved hand-made
 * order in LibraryLayout. The functions change nothing themselves: a drop comes back as a route
 * and a menu as entries, for the caller to carry out.
 */
#include "kestrovale/library_model/library_page_cards.h"

#include "kestrovale/library_model/desk_arranger.h"
#include "kestrovale/library_model/library_item_key.h"

namespace kestrovale {

namespace {

QString keyOfCard(const LibraryCard &card)
{
    return card.key();
}

} // namespace

QList<LibraryCard> thisMacCards(const QList<Script> &scripts, const LibrarySource &thisMac,
                                const std::optional<LibraryLayout> &layout)
{
    QList<LibraryCard> cards;
    cards.reserve(scripts.size());
    for (const Script &script : scripts)
        cards.append({.script = script, .source = thisMac});
    if (!layout)
        return cards;
    // The empty order key names the page outside the collections. cardDropRules relies on the same
    // meaning.
    return DeskArranger::byHand(*layout, QString(), cards, keyOfCard);
}

// This Mac's scripts know their own collections, while a device's scripts are placed through the
// layout, keyed by device id and script id together. Devices that are not mounted have no scripts
// to offer and are skipped.
QList<LibraryCard> collectionCards(const QString &collectionId, const QList<Script> &scripts,
                                   const LibrarySource &thisMac, const QList<LibrarySource> &devices,
                                   const LibraryLayout &layout)
{
    QList<LibraryCard> cards;
    for (const Script &script : scripts)
        if (script.collectionIds().contains(collectionId))
            cards.append({.script = script, .source = thisMac});
    for (const LibrarySource &device : devices) {
        if (!device.mounted)
            continue;
        for (const Script &script : device.mounted->scripts) {
            const QString *placed = layout.placed().find(LibraryItemKey::text(script.id(), device.id));
            if (placed && *placed == collectionId)
                cards.append({.script = script, .source = device});
        }
    }
    return DeskArranger::byHand(layout, collectionId, cards, keyOfCard);
}

CardDropRules cardDropRules(bool hasArranger, const std::optional<QString> &orderKey)
{
    if (!hasArranger)
        return {};
    // No order key allows grouping but no reordering, an empty key allows both, and a collection's
    // key such as "c1" allows reordering alone.
    return {.reorder = orderKey.has_value(), .group = !orderKey || orderKey->isEmpty()};
}

CardDropRoute routeCardDrop(const QList<LibraryCard> &cards, const std::optional<QString> &orderKey,
                            const ScriptDragData &dragged, const LibraryCard &target, CardDropZone zone)
{
    if (zone == CardDropZone::onto)
        return GroupCards{.dragged = dragged, .target = target.dragData()};
    if (!orderKey)
        return {};
    QStringList keys;
    keys.reserve(cards.size());
    for (const LibraryCard &card : cards)
        keys.append(card.key());
    // The dragged key leaves the list before the target is looked up, so the index fits the
    // shortened list. Dragging a before c in [a, b, c] leaves [b, c], finds c at 1 and gives [b,
    // a, c]. If nothing was removed, the card came from elsewhere and there is no order to change.
    if (keys.removeAll(DeskArranger::keyOf(dragged)) == 0)
        return {};
    const qsizetype at = keys.indexOf(target.key());
    // A card dropped beside itself ends here, as its key has just been removed.
    if (at < 0)
        return {};
    keys.insert(zone == CardDropZone::before ? at : at + 1, DeskArranger::keyOf(dragged));
    return ReorderCards{.orderKey = *orderKey, .keys = std::move(keys)};
}

QList<LibrarySource> sendTargets(const QList<LibrarySource> &devices)
{
    QList<LibrarySource> targets;
    for (const LibrarySource &device : devices)
        if (!device.isThisMac && device.online && device.mounted)
            targets.append(device);
    return targets;
}

QList<CardMenuEntry> cardMenuEntries(const CardMenuFacts &facts)
{
    using Kind = CardMenuEntry::Kind;
    QList<CardMenuEntry> entries;
    const LibrarySource &source = facts.source;
    // The versions entry needs a script that is not a read-only mirror and a source that is this
    // Mac or online.
    if (!facts.script.isReadOnlyMirror() && (source.isThisMac || source.online))
        entries.append({.kind = facts.script.versions().isEmpty() ? Kind::addVersion : Kind::versions});
    if (!source.isThisMac && facts.movesTexts)
        entries.append({.kind = Kind::moveHere});
    if (!source.isThisMac)
        entries.append({.kind = Kind::copyHere});
    // Cards from other sources can be added to a collection, leaving out the one they are already
    // placed in.
    if (facts.collections && !source.isThisMac)
        for (const Collection &collection : *facts.collections)
            if (collection.id != facts.placedIn)
                entries.append(
                    {.kind = Kind::addToCollection, .targetId = collection.id, .name = collection.name});
    // The source that already holds the script is left out of the send targets.
    for (const LibrarySource &target : sendTargets(facts.devices))
        if (target.id != source.id)
            entries.append({.kind = Kind::sendTo, .targetId = target.id, .name = target.name});
    return entries;
}

} // namespace kestrovale
