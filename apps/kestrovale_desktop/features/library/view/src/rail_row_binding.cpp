/*
 * Turns one rail row into a set of functions for its look, tap, menu and drops. railRowBinding
 * picks a builder by the row's kind, and each builder copies the data and callbacks it needs, so
 * the result does not refer back to the row or the parameters. A drop takes two steps: dropAnswer
 * judges the drag, then onDrop acts on that answer, which must come from the same drag.
 */
#include "rail_row_binding.h"

#include "kestrovale/library_model/device_rail_row.h"
#include "kestrovale/library_model/rail_menus.h"
#include "kestrovale/library_view/sources_rail.h"

namespace kestrovale {

namespace {

// An empty callback is skipped, so a parameter left unset makes an action that does nothing.
template <typename Callback, typename... Args>
void call(const Callback &callback, const Args &...args)
{
    if (callback)
        callback(args...);
}

RailRowBinding thisMacBinding(const LibrarySource &thisMac, const SourcesRailParams &params)
{
    return {.railId = thisMac.id,
            .selected = params.selected == thisMac.id,
            .look = [thisMac](const l10n::AppLocalizations &texts,
                              bool dragHovers) { return thisMacRowLook(texts, thisMac, dragHovers); },
            .onTap = [onSelect = params.onSelect, id = thisMac.id] { call(onSelect, id); },
            .menu = {},
            .dropAnswer = [](const RailDrag &drag) { return thisMacDropAnswer(drag); },
            .onDrop =
                [onDropHere = params.onDropHere, onDropMedia = params.onDropMedia](RailDropAnswer answer,
                                                                                   const RailDrag &drag) {
                    // The answer decides which type is read from the drag. std::get throws when
                    // the drag holds the other one, so the answer and the drag must belong
                    // together.
                    if (answer == RailDropAnswer::takeHere)
                        call(onDropHere, std::get<ScriptDragData>(drag));
                    else if (answer == RailDropAnswer::saveMediaHere)
                        call(onDropMedia, std::get<MediaDragData>(drag));
                }};
}

RailRowBinding deviceBinding(const LibrarySource &device, const SourcesRailParams &params)
{
    // The rail's device menus never offer "Reconnect": the offline strip
    // and the shell's device sheet do.
    DeviceMenuCallbacks menu = params.deviceMenu;
    // Cleared on the local copy, so the shared parameters keep theirs.
    menu.onReconnect = {};
    return {.railId = device.id,
            .selected = params.selected == device.id,
            .look =
                [device, status = params.deviceStatus](const l10n::AppLocalizations &texts, bool dragHovers) {
                    // The status is asked for at each look, not when the binding is made; without
                    // a status callback the row shows none.
                    return deviceRowLook(texts, device, dragHovers,
                                         status ? status(device.id) : std::nullopt);
                },
            .onTap = [onSelect = params.onSelect, id = device.id] { call(onSelect, id); },
            .menu =
                [device, menu](const l10n::AppLocalizations &texts) {
                    return deviceMenuActions(texts, device, menu);
                },
            .dropAnswer = [device](const RailDrag &drag) { return deviceDropAnswer(device, drag); },
            .onDrop =
                [onSelect = params.onSelect, onDropScript = params.onDropScript,
                 id = device.id](RailDropAnswer answer, const RailDrag &drag) {
                    // Reaching a device only selects it and leaves the text undelivered. Giving
                    // and sending share one callback, which is not told which of the two it was.
                    if (answer == RailDropAnswer::reachDevice)
                        call(onSelect, id);
                    else if (answer == RailDropAnswer::giveToDevice || answer == RailDropAnswer::sendToDevice)
                        call(onDropScript, id, std::get<ScriptDragData>(drag));
                }};
}

// Two ids are in play: railId marks the row for selection, while the collection's own id goes to
// rename, delete and drop. Whether onDropInCollection is set is passed on to the drop answer.
RailRowBinding collectionBinding(const QString &railId, const RailCollection &collection,
                                 const SourcesRailParams &params)
{
    const QString &id = collection.collection.id;
    return {.railId = railId,
            .selected = params.selected == railId,
            .look = [collection](const l10n::AppLocalizations &,
                                 bool) { return collectionRowLook(collection); },
            .onTap = [onSelect = params.onSelect, railId] { call(onSelect, railId); },
            .menu =
                [id, onRename = params.onRenameCollection,
                 onDelete = params.onDeleteCollection](const l10n::AppLocalizations &texts) {
                    return collectionMenuActions(texts, id, onRename, onDelete);
                },
            .dropAnswer = [takesDrops = bool(params.onDropInCollection)](
                              const RailDrag &drag) { return collectionDropAnswer(takesDrops, drag); },
            .onDrop =
                [onDrop = params.onDropInCollection, id](RailDropAnswer answer, const RailDrag &drag) {
                    if (answer == RailDropAnswer::putInCollection)
                        call(onDrop, id, std::get<ScriptDragData>(drag));
                }};
}

RailRowBinding sourceBinding(const QString &railId, const ExternalSourceState &state,
                             const SourcesRailParams &params)
{
    return {.railId = railId,
            .selected = params.selected == railId,
            .look = [state](const l10n::AppLocalizations &texts,
                            bool) { return sourceRowLook(texts, state); },
            .onTap =
                [state, onSelect = params.onSelectSource, onConnect = params.onConnectSource] {
                    // The connection is the one known when the binding was made, so a source that
                    // connects later needs a new binding before a tap selects it.
                    call(state.connected ? onSelect : onConnect, state.kind);
                },
            .menu = {},
            .dropAnswer = {},
            .onDrop = {}};
}

} // namespace

RailRowBinding railRowBinding(const RailRow &row, const SourcesRailParams &params)
{
    // The kind tells which of source, collection and state is read, and that one is dereferenced
    // directly, so a row must carry what its kind calls for.
    switch (row.kind) {
    case RailRow::Kind::thisMac:
        return thisMacBinding(*row.source, params);
    case RailRow::Kind::device:
        return deviceBinding(*row.source, params);
    case RailRow::Kind::collection:
        return collectionBinding(row.railId, *row.collection, params);
    case RailRow::Kind::source:
        return sourceBinding(row.railId, *row.state, params);
    }
    // Reached only by a value outside the named kinds; all functions of this binding are empty.
    return {};
}

} // namespace kestrovale
