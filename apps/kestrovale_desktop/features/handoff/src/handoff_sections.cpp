/*
 * Pure rules that turn offered items, durations, responses and import progress into what the sheet
 * shows; each result depends on its arguments alone.
 */
#include "kestrovale/handoff/handoff_sections.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

// Keeps the incoming order within each section. Photos and images are dropped, and an unrecognised
// kind lands among the videos.
HandoffReceiveSections classifyOfferedMedia(const QList<SessionMediaItem> &items, bool mediaOnly)
{
    HandoffReceiveSections sections;
    for (const SessionMediaItem &item : items) {
        if (item.kind == u"script"_s) {
            if (!mediaOnly)
                sections.scripts.append(item);
        } else if (item.kind == u"audio"_s) {
            sections.audio.append(item);
        } else if (item.kind != u"photo"_s && item.kind != u"image"_s) {
            sections.videos.append(item);
        }
    }
    return sections;
}

QString handoffDurationText(std::optional<qint64> durationMs)
{
    if (!durationMs)
        return u"—"_s;
    const qint64 minutes = *durationMs / 60'000;
    // 65400 ms gives 1 minute and 65 % 60 = 5 seconds, shown as "1:05". Hours are not split off,
    // so one hour reads "60:00".
    const qint64 seconds = (*durationMs / 1000) % 60;
    return u"%1:%2"_s.arg(minutes).arg(seconds, 2, 10, QChar(u'0'));
}

HandoffPushOutcome pushOutcomeOf(const TransferOfferResponse &response)
{
    return response.accepted() ? HandoffPushOutcome::accepted : HandoffPushOutcome::declined;
}

bool handoffAllDone(bool importing, const QHash<QString, double> &progress)
{
    // std::all_of is true for an empty range, hence the separate emptiness test.
    return !importing && !progress.isEmpty()
        && std::all_of(progress.cbegin(), progress.cend(), [](double value) { return value >= 1; });
}

HandoffFooterLine handoffFooterLine(bool importFailed, bool allDone, int importedTexts, int pickedCount)
{
    using Kind = HandoffFooterLine::Kind;
    // Order is priority: failure hides completion, and completion hides the selection.
    if (importFailed)
        return {.kind = Kind::failed};
    if (allDone)
        return importedTexts == 0 ? HandoffFooterLine{.kind = Kind::done}
                                  : HandoffFooterLine{.kind = Kind::doneWithTexts, .count = importedTexts};
    if (pickedCount == 0)
        return {.kind = Kind::selectFiles};
    return {.kind = Kind::selected, .count = pickedCount};
}

} // namespace kestrovale
