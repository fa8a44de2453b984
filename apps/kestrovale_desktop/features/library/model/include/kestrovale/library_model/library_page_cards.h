#pragma once

#include "kestrovale/domain/collection.h"
#include "kestrovale/library_model/library_card.h"
#include "kestrovale/library_stores/library_layout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace kestrovale {

/// This computer's cards: one per text, in the hand-made order of the desk
/// (order key "") when a layout is given, else in the texts' order.
QList<LibraryCard> thisMacCards(const QList<Script> &scripts, const LibrarySource &thisMac,
                                const std::optional<LibraryLayout> &layout);

/// A collection's cards: this computer's texts that list it, in their
/// order; then, device by device, the texts of its mounted library that the
/// layout places in it; then in the collection's hand-made order.
QList<LibraryCard> collectionCards(const QString &collectionId, const QList<Script> &scripts,
                                   const LibrarySource &thisMac, const QList<LibrarySource> &devices,
                                   const LibraryLayout &layout);

/// What dropping on the cards of a page may do: reorder where an order key
/// is given; group only on a desk (no key, or this computer's ""), so never
/// inside a collection. Nothing without an arranger.
struct CardDropRules {
    bool reorder = false;
    bool group = false;
};
CardDropRules cardDropRules(bool hasArranger, const std::optional<QString> &orderKey);

/// A drop onto a card: make a collection of the two.
struct GroupCards {
    ScriptDragData dragged;
    ScriptDragData target;
};
/// A drop before or after a card: the page's order becomes `keys`.
struct ReorderCards {
    QString orderKey;
    QStringList keys;
};
using CardDropRoute = std::variant<std::monostate, GroupCards, ReorderCards>;

/// Where a drop goes. Onto groups. Before or after, with an order key, move
/// the dragged key before or after the target's among the page's cards; a
/// card not on the page (dragged in from another source) or a target that is
/// not there changes nothing.
CardDropRoute routeCardDrop(const QList<LibraryCard> &cards, const std::optional<QString> &orderKey,
                            const ScriptDragData &dragged, const LibraryCard &target, CardDropZone zone);

/// One entry of a card's menu, before its label is put into words.
struct CardMenuEntry {
    enum class Kind {
        addVersion,           ///< the text has no language versions
        versions,             ///< open its versions
        moveHere,             ///< move a device's text to this computer
        copyHere,             ///< copy a device's text to this computer
        addToCollection,      ///< `targetId` and `name`: a collection
        sendTo,               ///< `targetId` and `name`: a device
        removeFromCollection, ///< on a collection page
    };
    Kind kind = Kind::versions;
    QString targetId;
    QString name;
    friend bool operator==(const CardMenuEntry &, const CardMenuEntry &) = default;
};

/// What a card's menu offers, in order: versions (a text that is no
/// read-only mirror, from this computer or an online source); move here
/// (another source that moves texts); copy here (another source); one
/// "add to" per collection except the one the text is placed in (another
/// source, with an arranger); one "send to" per online device with a
/// mounted library other than the card's own source.
struct CardMenuFacts {
    LibrarySource source;
    Script script;
    bool movesTexts = false;
    /// With an arranger: the collections in store order; none without.
    std::optional<QList<Collection>> collections;
    /// The collection the text is placed in now, if any.
    std::optional<QString> placedIn;
    QList<LibrarySource> devices;
};
QList<CardMenuEntry> cardMenuEntries(const CardMenuFacts &facts);

/// The devices a text can be sent to: online, with a mounted library, in order.
QList<LibrarySource> sendTargets(const QList<LibrarySource> &devices);

} // namespace kestrovale
