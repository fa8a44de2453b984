/*
 * Turns the id selected in the rail into the library to show, and decides whether a selection can
 * stay and what choosing an id does. An id may name this Mac, a collection, an external source or
 * a device. Ids that match none of these fall back to this Mac, so there is a library to show in
 * each case. The functions work on the lists passed in and keep nothing between calls.
 */
#include "kestrovale/library_model/library_selection.h"

#include "kestrovale/library_model/library_item_key.h"

#include <algorithm>

namespace kestrovale {

namespace {

// An id without the collection prefix, an empty lookup function and a collection the lookup does
// not find all give nullopt.
std::optional<Collection> collectionNamedBy(const QString &selected, const CollectionLookup &collectionOf)
{
    const std::optional<QString> id = LibraryItemKey::collectionOf(selected);
    if (!id || !collectionOf)
        return std::nullopt;
    return collectionOf(*id);
}

// The result points into the list passed in, so it must not be used after that list changes or
// goes away. Null means no kind or no entry of that kind.
const ExternalSourceState *externalEntry(std::optional<ExternalSourceKind> kind,
                                         const QList<ExternalSourceState> &external)
{
    if (!kind)
        return nullptr;
    const auto found = std::find_if(external.cbegin(), external.cend(),
                                    [&](const ExternalSourceState &entry) { return entry.kind == *kind; });
    return found == external.cend() ? nullptr : &*found;
}

} // namespace

std::optional<ExternalSourceKind> externalKindOfRailId(const QString &railId)
{
    for (const ExternalSourceKind kind :
         {ExternalSourceKind::files, ExternalSourceKind::notion, ExternalSourceKind::gdocs})
        if (railId == sourceRailId(kind))
            return kind;
    return std::nullopt;
}

ShownLibrary shownLibrary(const QString &selected, const LibrarySource &thisMac,
                          const QList<LibrarySource> &devices, const QList<ExternalSourceState> &external,
                          const CollectionLookup &collectionOf)
{
    // Collections come first and are shown with this Mac as their source, while the rail keeps the
    // collection's id selected.
    if (std::optional<Collection> collection = collectionNamedBy(selected, collectionOf))
        return {.source = thisMac, .collection = std::move(collection), .railSelection = selected};
    LibrarySource source = thisMac;
    if (selected != LibraryItemKey::thisMac) {
        if (const ExternalSourceState *entry = externalEntry(externalKindOfRailId(selected), external)) {
            source = LibrarySource::external(entry->kind, QString(), entry->count);
        } else {
            const auto device = std::find_if(devices.cbegin(), devices.cend(),
                                             [&](const LibrarySource &each) { return each.id == selected; });
            if (device != devices.cend())
                source = *device;
        }
    }
    // The rail follows the source really shown: for a device that has left the list, this is this
    // Mac's id and not the stale selection. The id is copied before the source is moved from.
    QString railSelection = source.id;
    return {.source = std::move(source),
            .collection = std::nullopt,
            .railSelection = std::move(railSelection)};
}

RailSelect railSelectFor(const QString &id, const QList<LibrarySource> &devices)
{
    const auto device = std::find_if(devices.cbegin(), devices.cend(),
                                     [&](const LibrarySource &each) { return each.id == id; });
    // A listed device with no mounted library has to be reached first. Ids not found among the
    // devices, such as those of collections, are simply selected.
    if (device != devices.cend() && !device->isThisMac && !device->mounted)
        return RailSelect::reach;
    return RailSelect::select;
}

// A selection stays while something still stands behind it: an external entry, a mounted id or a
// collection the lookup finds. Otherwise it goes back to this Mac, for instance after a collection
// is deleted.
QString keptLibrarySelection(const QString &selected, const QList<ExternalSourceState> &external,
                             const QList<QString> &mountedIds, const CollectionLookup &collectionOf)
{
    if (selected == LibraryItemKey::thisMac || externalEntry(externalKindOfRailId(selected), external)
        || mountedIds.contains(selected) || collectionNamedBy(selected, collectionOf))
        return selected;
    return LibraryItemKey::thisMac.toString();
}

} // namespace kestrovale
