#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/devices/device_row.h"

#include <optional>

namespace kestrovale {

/// The button under the show list: Stop, a busy Start that cannot be
/// pressed, or Start.
enum class ShowListButton { stop, starting, start };
constexpr auto enumNamesOf(ShowListButton)
{
    return enumNameList(u"ShowListButton", {u"stop", u"starting", u"start"});
}

/// Which button the list offers, or none: Stop only where the list may stop
/// a live show, the busy Start while a presented script is starting, Start
/// while nothing runs and the show can start.
constexpr std::optional<ShowListButton> showListButton(ShowPhase phase, bool offersStop, bool presented,
                                                       bool canStart)
{
    if (phase == ShowPhase::live && offersStop)
        return ShowListButton::stop;
    if (phase == ShowPhase::starting && presented)
        return ShowListButton::starting;
    if (phase == ShowPhase::idle && canStart)
        return ShowListButton::start;
    return std::nullopt;
}

} // namespace kestrovale
