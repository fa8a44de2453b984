#pragma once

#include "kestrovale/editor_model/station_read_state.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kestrovale {

/// The status pill's state, in the order it is chosen: leading wins over
/// playing, playing over having played.
enum class StationPillState { lead, onAir, paused, ready };

StationPillState stationPillStateOf(const StationReadState &read);

/// The pill's details after its capsule.
struct StationPillDetails {
    /// "§", the block on air, "/" and the block count, then the listening
    /// device and microphone; each only when it applies.
    QStringList items;
    /// The listening text is among the items (the pill shows a mic glyph).
    bool listening = false;
    friend bool operator==(const StationPillDetails &, const StationPillDetails &) = default;
};

/// `listens` is asked only for a read that began following the voice; an
/// empty answer adds nothing.
StationPillDetails stationPillDetailsOf(const StationReadState &read,
                                        const std::function<QString()> &listens);

/// The pill's one accessibility label: the state text and the details
/// joined by " · ".
QString stationPillLabel(const QString &stateText, const StationPillDetails &details);

} // namespace kestrovale
