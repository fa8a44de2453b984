#pragma once

#include "kestrovale/data/external_source_state.h"
#include "kestrovale/domain/collection.h"
#include "kestrovale/library_model/library_source.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale::l10n {
class AppLocalizations;
}

namespace kestrovale {

/// A collection as the rail lists it.
struct RailCollection {
    Collection collection;
    /// The number of its cards.
    qsizetype count = 0;
    /// The AI namer is naming it now.
    bool naming = false;
    friend bool operator==(const RailCollection &, const RailCollection &) = default;
};

/// One row of the rail.
struct RailRow {
    enum class Kind { thisMac, device, collection, source };
    Kind kind = Kind::thisMac;
    /// What the row is selected by and reports when tapped: "this-mac", the
    /// device id, "collection:" and the id, or the source's rail id.
    QString railId;
    /// This computer, the device, or an external source's rail source.
    std::optional<LibrarySource> source;
    std::optional<RailCollection> collection;
    std::optional<ExternalSourceState> state;
};

/// The rail's sections, top to bottom.
enum class RailSectionKind {
    myDevices,   ///< this computer and the linked devices; always there
    screens,     ///< devices of another tier, with the cast-targets hint
    collections, ///< when there are collections
    sources,     ///< the external sources, when any are listed
};

struct RailSection {
    RailSectionKind kind = RailSectionKind::myDevices;
    QList<RailRow> rows;
};

/// The rail's sections and rows: "My devices" with this computer and the
/// linked devices in order; then, each only when it has rows, the screens
/// (devices of any other tier), the collections and the external sources,
/// each in the order given.
QList<RailSection> railSections(const LibrarySource &thisMac, const QList<LibrarySource> &devices,
                                const QList<RailCollection> &collections,
                                const QList<ExternalSourceState> &sourceStates);

/// The label over a section ("My devices", "Screens", "Collections",
/// "Sources").
QString railSectionLabel(const l10n::AppLocalizations &texts, RailSectionKind kind);

/// The name of an external source kind: "Files", "Notion", "Google Docs".
QString sourceKindLabel(const l10n::AppLocalizations &texts, ExternalSourceKind kind);

} // namespace kestrovale
