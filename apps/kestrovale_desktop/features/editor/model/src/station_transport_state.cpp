/*
 * Derives the station's layout choices from widths, and its arrows and speed stepper from the
 * read.
 */
#include "kestrovale/editor_model/station_transport_state.h"

#include "kestrovale/prompter/controls/speed_steps.h"

namespace kestrovale {

bool stationTransportCompact(int transportWidth)
{
    return transportWidth < stationCompactBelowWidth;
}

bool stationAreaWide(int areaWidth)
{
    return areaWidth >= stationWideFromWidth;
}

StationArrows stationArrowsOf(const StationReadState &read)
{
    if (!read.block)
        return {};
    // Blocks count from 1 here: block 1 of 3 allows just next, block 3 of 3 just previous. A read
    // without a block allows neither.
    return {.previous = *read.block >= 2, .next = *read.block < read.blockCount};
}

std::optional<StationStepper> stationStepperOf(const StationReadState &read)
{
    // The speed has a stepper in auto-scroll alone.
    if (read.mode != FollowMode::autoScroll)
        return std::nullopt;
    return StationStepper{.label = formatScrollSpeed(read.speed),
                          .minus = slowerEnabled(read.speed),
                          .plus = fasterEnabled(read.speed)};
}

} // namespace kestrovale
