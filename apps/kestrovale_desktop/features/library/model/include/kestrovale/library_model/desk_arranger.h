#pragma once

#include "kestrovale/data/script_repository.h"
#include "kestrovale/domain/collection.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/library_model/library_item_key.h"
#include "kestrovale/library_model/script_drag_data.h"
#include "kestrovale/library_stores/collection_store.h"
#include "kestrovale/library_stores/library_fault.h"
#include "kestrovale/library_stores/library_layout_store.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace kestrovale {

/// The one writer of collection membership and hand-made order from the
/// library screen. A text of this computer lists its collections itself
/// (`Script::collectionIds`, saved through the script repository); a text of
/// another device is placed in at most one collection by the layout's
/// `placed`. The order of a desk or a collection is the layout's `orders`.
/// Each operation ends when everything it wrote has ended; a text whose
/// read or save failed is reported (`LibraryFault`) and ends the operation.
/// The shell makes one only where both stores are registered.
class DeskArranger
{
public:
    static constexpr qsizetype maxNameLength = 40;

    DeskArranger(std::shared_ptr<ScriptRepository> scripts, std::shared_ptr<CollectionStore> collections,
                 std::shared_ptr<LibraryLayoutStore> layout, LibraryFaultReport report = &logLibraryFault);

    /// The item key of a text of the source: its id for "this-mac", else
    /// the source id, "/" and its id.
    static QString keyFor(const Script &script, const QString &sourceId);
    static QString keyOf(const ScriptDragData &dragged) { return keyFor(dragged.script, dragged.sourceId); }

    /// The items in the hand-made order of `orderKey`: those the order does
    /// not name first, as they came, then the others by their place in it (a
    /// key named twice takes its last place). Without an order, or with an
    /// empty one, the items as they came.
    template <typename Item, typename KeyOf>
    static QList<Item> byHand(const LibraryLayout &layout, const QString &orderKey, const QList<Item> &items,
                              KeyOf keyOf)
    {
        const QStringList *order = layout.orders().find(orderKey);
        if (!order || order->isEmpty())
            return items;
        QHash<QString, qsizetype> rank;
        for (qsizetype i = 0; i < order->size(); ++i)
            rank.insert(order->at(i), i);
        QList<Item> unplaced;
        QList<std::pair<qsizetype, Item>> placed;
        for (const Item &item : items) {
            const auto found = rank.constFind(keyOf(item));
            if (found == rank.cend())
                unplaced.append(item);
            else
                placed.append({*found, item});
        }
        std::stable_sort(placed.begin(), placed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &[place, item] : placed)
            unplaced.append(std::move(item));
        return unplaced;
    }

    /// Makes a collection of two cards, the one dropped on first: creates
    /// it, stores its order [target, dragged], then puts in the target and
    /// then the dragged text, each step after the one before. None when a
    /// text could not be put in (reported); the collection stays.
    QCoro::Task<std::optional<Collection>> group(ScriptDragData dragged, ScriptDragData target, QString name);
    /// Puts the text into the collection: a text of this computer gets the
    /// id appended to its `collectionIds` (nothing when it has it, or when
    /// there is no such text); any other moves to it in `placed`. Never
    /// touches an order, so the text shows first in the collection. False
    /// when the text could not be read or saved (reported).
    QCoro::Task<bool> link(ScriptDragData dragged, QString collectionId);
    /// Takes the text out of the collection: a text of this computer loses
    /// every occurrence of the id; then, for any text, its placement in that
    /// collection and its place in the collection's order go. False when the
    /// text could not be read or saved (reported); the layout is then left.
    QCoro::Task<bool> unlink(ScriptDragData dragged, QString collectionId);
    /// The order of `orderKey` becomes `keys`.
    QCoro::Task<void> reorder(QString orderKey, QStringList keys);
    /// Deletes the collection, then its order and every placement in it.
    /// Texts of this computer keep the id, which no longer names one.
    QCoro::Task<void> deleteCollection(QString collectionId);
    /// Renames the collection to `name` trimmed; a blank name changes nothing.
    QCoro::Task<void> rename(QString collectionId, QString name);

    /// The name of a collection made of two texts: their trimmed titles, the
    /// empty ones left out, joined by ", "; past 40 units the first 39 (38
    /// when the 39th begins a character of two units) without the white
    /// space they end in, and "…"; `fallback` when both are untitled.
    static QString nameFor(const Script &a, const Script &b, const QString &fallback);

    /// The stores it writes, which the library screen reads and listens to.
    const std::shared_ptr<CollectionStore> &collections() const;
    const std::shared_ptr<LibraryLayoutStore> &layoutStore() const;

    /// What the operations work on; each running operation holds it, so
    /// that it may end after the arranger.
    struct Parts;

private:
    std::shared_ptr<const Parts> m_parts;
};

} // namespace kestrovale
