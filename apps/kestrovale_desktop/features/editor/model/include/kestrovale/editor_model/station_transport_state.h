#pragma once

#include "kestrovale/editor_model/station_read_state.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The transport is compact below this width in logical pixels: its
/// commands become icon buttons with the hints in their tooltips.
inline constexpr int stationCompactBelowWidth = 860;
/// The working area shows the block rail and the devices pane from this
/// width on; narrower, both are reached from the top bar.
inline constexpr int stationWideFromWidth = 1000;

bool stationTransportCompact(int transportWidth);
bool stationAreaWide(int areaWidth);

/// Which block arrows can step: neither without a block on air.
struct StationArrows {
    bool previous = false;
    bool next = false;
    friend bool operator==(const StationArrows &, const StationArrows &) = default;
};

StationArrows stationArrowsOf(const StationReadState &read);

/// The auto-scroll speed stepper.
struct StationStepper {
    /// The speed with one decimal and "×".
    QString label;
    bool minus = false;
    bool plus = false;
    friend bool operator==(const StationStepper &, const StationStepper &) = default;
};

/// None while the read follows the voice: speed means nothing there.
std::optional<StationStepper> stationStepperOf(const StationReadState &read);

} // namespace kestrovale
