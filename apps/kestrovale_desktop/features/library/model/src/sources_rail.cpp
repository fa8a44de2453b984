/*
 * Turns the current library state into the ordered sections of the sources rail and supplies their
 * localized labels. Sections come in a fixed order: this computer with its linked devices, the
 * remaining devices, collections, then external sources. The last three appear only when they have
 * rows. Nothing is kept between calls, so a changed device, collection or source shows up only
 * after the sections are built again.
 */
#include "kestrovale/library_model/sources_rail.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/library_model/library_item_key.h"

namespace kestrovale {

QList<RailSection> railSections(const LibrarySource &thisMac, const QList<LibrarySource> &devices,
                                const QList<RailCollection> &collections,
                                const QList<ExternalSourceState> &sourceStates)
{
    using Kind = RailRow::Kind;
    // This computer is placed before the device list is looked at, so the first section has at
    // least one row and needs no empty check.
    RailSection mine{.kind = RailSectionKind::myDevices,
                     .rows = {{.kind = Kind::thisMac, .railId = thisMac.id, .source = thisMac}}};
    RailSection screens{.kind = RailSectionKind::screens};
    // Each section keeps the order of the input: with A linked, B not linked and C linked, the
    // first section reads this computer, A, C and the second holds B.
    for (const LibrarySource &device : devices)
        (device.linked() ? mine : screens)
            .rows.append({.kind = Kind::device, .railId = device.id, .source = device});

    QList<RailSection> sections{std::move(mine)};
    if (!screens.rows.isEmpty())
        sections.append(std::move(screens));
    if (!collections.isEmpty()) {
        RailSection section{.kind = RailSectionKind::collections};
        // The row id is made by LibraryItemKey rather than copied from the collection, so a lookup
        // by rail id has to build its key the same way.
        for (const RailCollection &each : collections)
            section.rows.append({.kind = Kind::collection,
                                 .railId = LibraryItemKey::collection(each.collection.id),
                                 .collection = each});
        sections.append(std::move(section));
    }
    if (!sourceStates.isEmpty()) {
        RailSection section{.kind = RailSectionKind::sources};
        for (const ExternalSourceState &state : sourceStates)
            section.rows.append({.kind = Kind::source,
                                 .railId = sourceRailId(state.kind),
                                 .source = LibrarySource::external(state.kind, QString(), state.count),
                                 .state = state});
        sections.append(std::move(section));
    }
    return sections;
}

QString railSectionLabel(const l10n::AppLocalizations &texts, RailSectionKind kind)
{
    // There is no default case, so compilers that warn about unhandled enumerators point here when
    // a kind is added. A value outside the enumerators falls through to an empty string.
    switch (kind) {
    case RailSectionKind::myDevices:
        return texts.railMyDevices();
    case RailSectionKind::screens:
        return texts.railScreens();
    case RailSectionKind::collections:
        return texts.collectionArrangeSection();
    case RailSectionKind::sources:
        return texts.sidebarSources();
    }
    return {};
}

QString sourceKindLabel(const l10n::AppLocalizations &texts, ExternalSourceKind kind)
{
    switch (kind) {
    case ExternalSourceKind::files:
        return texts.sourceFiles();
    case ExternalSourceKind::notion:
        return texts.sourceNotion();
    case ExternalSourceKind::gdocs:
        return texts.sourceGoogleDocs();
    }
    return {};
}

} // namespace kestrovale
