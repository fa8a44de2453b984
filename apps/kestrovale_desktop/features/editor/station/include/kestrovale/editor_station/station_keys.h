#pragma once

#include <QStringView>

namespace kestrovale {

// The object names of the station's controls: the app's tests and the
// editor screen find them by these.
inline constexpr QStringView stationBlocksButtonKey = u"station-blocks-button";
inline constexpr QStringView stationDevicesButtonKey = u"station-devices-button";
inline constexpr QStringView stationHelpKey = u"station-help";
inline constexpr QStringView stationPillKey = u"station-pill";
inline constexpr QStringView stationToTopKey = u"station-to-top";
inline constexpr QStringView stationPreviousBlockKey = u"station-previous-block";
inline constexpr QStringView stationPlayKey = u"station-play";
inline constexpr QStringView stationNextBlockKey = u"station-next-block";
inline constexpr QStringView stationModeKey = u"station-mode";
inline constexpr QStringView stationSpeedKey = u"station-speed";
inline constexpr QStringView stationLeadKey = u"station-lead";
inline constexpr QStringView stationReadHereKey = u"station-read-here";
inline constexpr QStringView stationEndKey = u"station-end";
inline constexpr QStringView stationUndoKey = u"station-undo";
inline constexpr QStringView stationRailKey = u"station-rail";
inline constexpr QStringView stationDevicesPaneKey = u"station-devices-pane";
inline constexpr QStringView stationEndConfirmKey = u"station-end-confirm";
inline constexpr QStringView stationEndConfirmCancelKey = u"station-end-confirm-cancel";
inline constexpr QStringView stationEndConfirmStopKey = u"station-end-confirm-stop";
// The rail's rows and marks are keyed by `stationRailItemKey` and
// `stationRailMarkKey`; the load glyph and its card by "station-load" and
// "station-load-card".

} // namespace kestrovale
