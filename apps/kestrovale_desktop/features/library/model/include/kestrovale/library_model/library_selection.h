#pragma once

#include "kestrovale/data/external_source_kind.h"
#include "kestrovale/data/external_source_state.h"
#include "kestrovale/domain/collection.h"
#include "kestrovale/library_model/library_source.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

/// The external kind a rail id names ("source:files", "source:notion",
/// "source:gdocs"); none for any other id.
std::optional<ExternalSourceKind> externalKindOfRailId(const QString &railId);

/// What the library screen shows for the selected rail item.
struct ShownLibrary {
    /// The source whose body is shown (this computer on a collection).
    LibrarySource source;
    /// The collection shown, when the selection names one that exists.
    std::optional<Collection> collection;
    /// The rail item to highlight: the collection's rail id, else the shown
    /// source's id, so that a vanished item highlights this computer.
    QString railSelection;
};

/// Finds the collection of an id; none when there is none (or no arranger).
using CollectionLookup = std::function<std::optional<Collection>(const QString &id)>;

/// The shown source: this computer for "this-mac" and for an existing
/// collection; a device of `devices` of that id; an external source present
/// in `external`; this computer for anything else.
ShownLibrary shownLibrary(const QString &selected, const LibrarySource &thisMac,
                          const QList<LibrarySource> &devices, const QList<ExternalSourceState> &external,
                          const CollectionLookup &collectionOf);

/// What a tap on a rail row of this computer, a device or a collection does.
enum class RailSelect {
    select, ///< the row becomes the selection
    reach,  ///< a known device without a library: ask the shell to reach it
};
RailSelect railSelectFor(const QString &id, const QList<LibrarySource> &devices);

/// The selection kept after a change of the sources: the same while it is
/// "this-mac", a present external kind, a mounted source's id or an
/// existing collection; "this-mac" otherwise.
QString keptLibrarySelection(const QString &selected, const QList<ExternalSourceState> &external,
                             const QList<QString> &mountedIds, const CollectionLookup &collectionOf);

} // namespace kestrovale
