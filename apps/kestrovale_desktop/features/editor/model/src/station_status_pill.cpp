/*
 * Reduces a read to one pill state, a list of details and the label that joins them.
 */
#include "kestrovale/editor_model/station_status_pill.h"

namespace kestrovale {

StationPillState stationPillStateOf(const StationReadState &read)
{
    // The order decides: a read that is both leading and playing is lead, and hasPlayed counts
    // just when it is not playing.
    if (read.leading)
        return StationPillState::lead;
    if (read.playing)
        return StationPillState::onAir;
    if (read.hasPlayed)
        return StationPillState::paused;
    return StationPillState::ready;
}

StationPillDetails stationPillDetailsOf(const StationReadState &read, const std::function<QString()> &listens)
{
    StationPillDetails details;
    if (read.block)
        details.items.append(QStringLiteral("§%1/%2").arg(*read.block).arg(read.blockCount));
    // An empty function would throw when called, so it is tested first.
    if (read.initialMode == FollowMode::rirurOzari && listens) {
        const QString listening = listens();
        if (!listening.isEmpty()) {
            details.items.append(listening);
            details.listening = true;
        }
    }
    return details;
}

QString stationPillLabel(const QString &stateText, const StationPillDetails &details)
{
    // "Ready" with block 2 of 5 gives "Ready · §2/5".
    return (QStringList{stateText} + details.items).join(QStringLiteral(" · "));
}

} // namespace kestrovale
