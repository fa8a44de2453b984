#pragma once

#include <QList>
#include <QString>

namespace kestrovale {

/// One row of the station's block rail: the 1-based number of a non-empty
/// paragraph and its visible text on one line.
struct StationBlock {
    int number = 0;
    QString text;
    friend bool operator==(const StationBlock &, const StationBlock &) = default;
};

/// The blocks of a raw script text: each paragraph's spoken text (cue marks
/// removed), trimmed, line breaks made spaces; empty paragraphs get no
/// number, so the numbers match the read's block numbers.
QList<StationBlock> stationBlocksOf(const QString &rawText);

/// "station-rail-" and the number: the key of one rail row.
QString stationRailItemKey(int blockNumber);
/// "station-rail-mark-" and the number: the key of a row's version mark.
QString stationRailMarkKey(int blockNumber);

} // namespace kestrovale
