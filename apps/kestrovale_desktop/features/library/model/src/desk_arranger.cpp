/*
 * Carries out what the user does with cards and collections: grouping, linking, unlinking,
 * reordering, renaming and deleting. Membership lives in two places: a text of this computer
 * carries its collection ids in the script itself, while a text of another device is only placed,
 * by its key, in the local layout. Each public method hands its arguments and the shared parts to
 * a coroutine that writes the stores one after another. Script read and save errors go to the
 * fault report and come back as false or an empty result.
 */
#include "kestrovale/library_model/desk_arranger.h"

#include "kestrovale/core/white_space.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

// Shared and never changed after construction. Each coroutine holds its own reference, so one that
// is suspended can still finish after the arranger is gone; that is why the work is done in free
// functions that never touch `this`.
struct DeskArranger::Parts {
    std::shared_ptr<ScriptRepository> scripts;
    std::shared_ptr<CollectionStore> collections;
    std::shared_ptr<LibraryLayoutStore> layout;
    LibraryFaultReport report;
};

namespace {

using Parts = DeskArranger::Parts;

bool isThisMac(const ScriptDragData &dragged)
{
    return dragged.sourceId == LibraryItemKey::thisMac;
}

void reportScript(const Parts &parts, const QString &scriptId, const RepositoryError &error)
{
    parts.report(LibraryFault{.what = u"script "_s + scriptId, .message = error.message});
}

/// Reads the text of this computer and saves it with the collection id
/// added or taken out; true when it is as asked (also when there is no such
/// text), false when the read or the save failed.
QCoro::Task<bool> changeCollectionIds(std::shared_ptr<const Parts> parts, QString scriptId,
                                      QString collectionId, bool add)
{
    const auto reading = parts->scripts->getScript(scriptId);
    const RepositoryResult<std::optional<Script>> read = co_await reading;
    if (!read) {
        reportScript(*parts, scriptId, read.error());
        co_return false;
    }
    // The text may have been deleted since the drag began; with nothing left to change, this
    // counts as done.
    if (!read.value())
        co_return true;
    const Script &script = *read.value();
    QStringList ids = script.collectionIds();
    // Already as asked: adding an id that is there, or taking out one that is not. Nothing is
    // saved then, so the script is not written without a change.
    if (add == ids.contains(collectionId))
        co_return true;
    if (add)
        ids.append(collectionId);
    else
        ids.removeAll(collectionId);
    const auto saving = parts->scripts->saveScript(script.copyWith({.collectionIds = ids}));
    const RepositoryResult<void> saved = co_await saving;
    if (!saved) {
        reportScript(*parts, scriptId, saved.error());
        co_return false;
    }
    co_return true;
}

// Links by the text's origin: a text of this computer through its script, any other through the
// layout. Only the first way can complete with false, as the layout edit reports no failure here.
QCoro::Task<bool> linkWith(std::shared_ptr<const Parts> parts, ScriptDragData dragged, QString collectionId)
{
    if (isThisMac(dragged)) {
        const auto changing = changeCollectionIds(parts, dragged.script.id(), collectionId, true);
        co_return co_await changing;
    }
    const QString key = DeskArranger::keyOf(dragged);
    const auto editing = parts->layout->edit([key, collectionId](const LibraryLayout &layout) {
        // An unchanged layout is handed back when the text is already placed there.
        if (layout.placed().value(key) == collectionId)
            return layout;
        LibraryLayout::Placed placed = layout.placed();
        // A key has one placement, so linking a device's text to a second collection moves it
        // there, while a text of this computer can belong to several collections at once.
        placed.insert(key, collectionId);
        return layout.withPlaced(std::move(placed));
    });
    co_await editing;
    co_return true;
}

// Undoes a link in both places. The script goes first for a text of this computer, and when that
// fails the layout stays as it was, so the text keeps its position in the collection it still
// belongs to.
QCoro::Task<bool> unlinkWith(std::shared_ptr<const Parts> parts, ScriptDragData dragged, QString collectionId)
{
    if (isThisMac(dragged)) {
        const auto changing = changeCollectionIds(parts, dragged.script.id(), collectionId, false);
        if (!co_await changing)
            co_return false;
    }
    const QString key = DeskArranger::keyOf(dragged);
    const auto editing = parts->layout->edit([key, collectionId](const LibraryLayout &layout) {
        LibraryLayout changed = layout;
        // Only a placement in this very collection is removed; one that has since moved to another
        // collection stays.
        if (layout.placed().value(key) == collectionId) {
            LibraryLayout::Placed placed = layout.placed();
            placed.remove(key);
            changed = changed.withPlaced(std::move(placed));
        }
        // The collection's stored order can name texts of any origin, this computer's included, so
        // the key is taken out of it whether or not there was a placement.
        if (const QStringList *order = layout.orders().find(collectionId); order && order->contains(key)) {
            LibraryLayout::Orders orders = layout.orders();
            QStringList without = *order;
            without.removeAll(key);
            orders.insert(collectionId, without);
            changed = changed.withOrders(std::move(orders));
        }
        return changed;
    });
    co_await editing;
    co_return true;
}

// Creates the collection, stores its order, then links the target and the dragged text in turn.
// The collection must come first because its id keys the order and both links. When the target
// cannot be linked, the dragged text is not tried.
QCoro::Task<std::optional<Collection>> groupWith(std::shared_ptr<const Parts> parts, ScriptDragData dragged,
                                                 ScriptDragData target, QString name)
{
    const auto creating = parts->collections->create(name);
    const Collection collection = co_await creating;
    // The card that was dropped on comes first and the dragged one follows it.
    const QStringList order{DeskArranger::keyOf(target), DeskArranger::keyOf(dragged)};
    const auto ordering = parts->layout->edit([id = collection.id, order](const LibraryLayout &layout) {
        LibraryLayout::Orders orders = layout.orders();
        orders.insert(id, order);
        return layout.withOrders(std::move(orders));
    });
    co_await ordering;
    const auto linkingTarget = linkWith(parts, target, collection.id);
    if (!co_await linkingTarget)
        co_return std::nullopt;
    const auto linkingDragged = linkWith(parts, dragged, collection.id);
    if (!co_await linkingDragged)
        co_return std::nullopt;
    co_return collection;
}

QCoro::Task<void> reorderWith(std::shared_ptr<const Parts> parts, QString orderKey, QStringList keys)
{
    // The new list replaces the whole order stored under this key, so the caller passes every key
    // it wants kept, not just the moved one.
    const auto editing = parts->layout->edit([orderKey, keys](const LibraryLayout &layout) {
        LibraryLayout::Orders orders = layout.orders();
        orders.insert(orderKey, keys);
        return layout.withOrders(std::move(orders));
    });
    co_await editing;
}

QCoro::Task<void> deleteWith(std::shared_ptr<const Parts> parts, QString collectionId)
{
    // The collection is removed before the layout is cleaned up, and the edit then works on the
    // layout as it is at that moment.
    const auto removing = parts->collections->remove(collectionId);
    co_await removing;
    const auto editing = parts->layout->edit([collectionId](const LibraryLayout &layout) {
        bool placedThere = false;
        for (const auto &entry : layout.placed())
            placedThere = placedThere || entry.second == collectionId;
        // Neither a placement nor an order mentions the collection, so the layout is returned
        // unchanged.
        if (!placedThere && !layout.orders().contains(collectionId))
            return layout;
        // Placements are copied over without those of the collection, which leaves the list being
        // walked untouched.
        LibraryLayout::Placed placed;
        for (const auto &[key, placedIn] : layout.placed()) {
            if (placedIn != collectionId)
                placed.insert(key, placedIn);
        }
        LibraryLayout::Orders orders = layout.orders();
        orders.remove(collectionId);
        return LibraryLayout(std::move(placed), std::move(orders));
    });
    co_await editing;
}

QCoro::Task<void> renameWith(std::shared_ptr<const Parts> parts, QString collectionId, QString name)
{
    // A name of nothing but white space is ignored and the collection keeps its old one.
    if (isBlankText(name))
        co_return;
    const auto updating = parts->collections->update(collectionId, name);
    co_await updating;
}

} // namespace

// Without a report of the caller's, faults go to the log, so the coroutines can call the report
// without checking it.
DeskArranger::DeskArranger(std::shared_ptr<ScriptRepository> scripts,
                           std::shared_ptr<CollectionStore> collections,
                           std::shared_ptr<LibraryLayoutStore> layout, LibraryFaultReport report)
    : m_parts(std::make_shared<const Parts>(Parts{.scripts = std::move(scripts),
                                                  .collections = std::move(collections),
                                                  .layout = std::move(layout),
                                                  .report = report ? std::move(report)
                                                                   : LibraryFaultReport(&logLibraryFault)}))
{
}

QString DeskArranger::keyFor(const Script &script, const QString &sourceId)
{
    // This computer's texts get a key without a source, so its rail id never ends up in a key.
    return LibraryItemKey::text(script.id(),
                                sourceId == LibraryItemKey::thisMac ? std::nullopt : std::optional(sourceId));
}

QCoro::Task<std::optional<Collection>> DeskArranger::group(ScriptDragData dragged, ScriptDragData target,
                                                           QString name)
{
    return groupWith(m_parts, std::move(dragged), std::move(target), std::move(name));
}

QCoro::Task<bool> DeskArranger::link(ScriptDragData dragged, QString collectionId)
{
    return linkWith(m_parts, std::move(dragged), std::move(collectionId));
}

QCoro::Task<bool> DeskArranger::unlink(ScriptDragData dragged, QString collectionId)
{
    return unlinkWith(m_parts, std::move(dragged), std::move(collectionId));
}

QCoro::Task<void> DeskArranger::reorder(QString orderKey, QStringList keys)
{
    return reorderWith(m_parts, std::move(orderKey), std::move(keys));
}

QCoro::Task<void> DeskArranger::deleteCollection(QString collectionId)
{
    return deleteWith(m_parts, std::move(collectionId));
}

QCoro::Task<void> DeskArranger::rename(QString collectionId, QString name)
{
    return renameWith(m_parts, std::move(collectionId), std::move(name));
}

// Names a group after its two texts: "Intro" and "Outro" give "Intro, Outro". A blank title is
// left out, so one titled text gives its title alone, and the fallback serves only when both are
// blank.
QString DeskArranger::nameFor(const Script &a, const Script &b, const QString &fallback)
{
    QStringList titles;
    for (const Script *script : {&a, &b}) {
        const QString title = trimText(script->title());
        if (!title.isEmpty())
            titles.append(title);
    }
    if (titles.isEmpty())
        return fallback;
    const QString joined = titles.join(u", "_s);
    if (joined.size() <= maxNameLength)
        return joined;
    // A character of two units is cut whole, never in half.
    qsizetype kept = maxNameLength - 1;
    // One unit is reserved for the ellipsis. When the last kept unit opens a surrogate pair, its
    // other half would be cut off, so it is dropped too.
    if (QChar::isHighSurrogate(joined.at(kept - 1).unicode()))
        --kept;
    // White space at the cut is trimmed so that the ellipsis follows a word directly; the result
    // never exceeds the limit.
    return trimTextEndView(QStringView(joined).left(kept)).toString() + u'…';
}

const std::shared_ptr<CollectionStore> &DeskArranger::collections() const
{
    return m_parts->collections;
}

const std::shared_ptr<LibraryLayoutStore> &DeskArranger::layoutStore() const
{
    return m_parts->layout;
}

} // namespace kestrovale
