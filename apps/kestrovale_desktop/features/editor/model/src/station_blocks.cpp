/*
 * Splits raw script text into numbered one-line blocks, and makes item and mark keys from such a
 * number.
 */
#include "kestrovale/editor_model/station_blocks.h"

#include "kestrovale/domain/script_cue.h"

namespace kestrovale {

QList<StationBlock> stationBlocksOf(const QString &rawText)
{
    QList<StationBlock> blocks;
    for (const QString &paragraph : ScriptParagraph::splitRaw(rawText)) {
        const QString text = ScriptParagraph::parse(paragraph).text.trimmed();
        if (text.isEmpty())
            continue;
        // The number comes from the blocks kept so far, so blank paragraphs leave no gap: "A", a
        // blank one and "B" give 1 and 2.
        blocks.append({static_cast<int>(blocks.size()) + 1, QString(text).replace(u'\n', u' ')});
    }
    return blocks;
}

QString stationRailItemKey(int blockNumber)
{
    return QStringLiteral("station-rail-%1").arg(blockNumber);
}

QString stationRailMarkKey(int blockNumber)
{
    return QStringLiteral("station-rail-mark-%1").arg(blockNumber);
}

} // namespace kestrovale
