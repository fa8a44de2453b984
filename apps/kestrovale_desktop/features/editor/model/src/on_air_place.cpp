/*
 * Relates positions in a read, counted in words over the whole script, to places on the page. Word
 * counts per block lead from a position to a block and a word in it, and from a clicked character
 * back to a position. On that place rest the zones of the blocks, the position of the marked line
 * and whether the page offers a jump to it. The remaining functions choose what the page shows in
 * its plain, live and station forms; all of them compute from their arguments and keep no state.
 */
#include "kestrovale/editor_model/on_air_place.h"

#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/editor_model/live_reading_signal.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

QList<TextSpan> bodyWords(QStringView body)
{
    QList<TextSpan> words;
    forEachEcmaWord(body, [&](TextSpan word) { words.append(word); });
    return words;
}

QList<TextSpan> spokenWordsOf(QStringView body, const QList<FormatRun> &runs)
{
    QList<TextSpan> words = bodyWords(body);
    // Without a note run every word is spoken, which spares asking the script word by word.
    if (std::none_of(runs.begin(), runs.end(),
                     [](const FormatRun &run) { return run.style.bits & FormatStyle::note; }))
        return words;
    // Which words are silent is the script's rule; each word is asked alone,
    // with the runs cut to it, so the rule lives in one place.
    const QString text = body.toString();
    words.removeIf([&](const TextSpan &word) {
        ParagraphFormat format;
        for (const FormatRun &run : runs) {
            const qsizetype start = std::max(run.start, word.start);
            const qsizetype end = std::min(run.end, word.end);
            // Offsets become relative to the word: for a word at 10 to 15, a run from 12 to 30 is
            // cut to 2 to 5. Runs that don't touch the word drop out.
            if (start < end)
                format.runs.append(ParagraphFormatRun{run.style.bits, start - word.start, end - word.start});
        }
        return Script::spokenWordsIn(text.mid(word.start, word.length()), format) == 0;
    });
    return words;
}

QList<TextSpan> spokenWordsOf(const DocBlock &block)
{
    return spokenWordsOf(block.text(), block.controller().runs());
}

// An index past the end lands on the last word, and an empty list gives offset 0.
qsizetype charOffsetOfWord(const QList<TextSpan> &words, qsizetype word)
{
    if (word <= 0 || words.isEmpty())
        return 0;
    return words[std::min(word, words.size() - 1)].start;
}

QList<qsizetype> blockWordCounts(const DocModel &document)
{
    QList<qsizetype> counts;
    counts.reserve(document.blockCount());
    for (qsizetype i = 0; i < document.blockCount(); ++i)
        counts.append(document.block(i).wordCount());
    return counts;
}

// Sums the words before the block. With counts 4, 0, 6, block 2 starts at word 4, and any block
// past the end gives the total of 10. Negative counts add nothing.
qsizetype firstWordOf(const QList<qsizetype> &counts, qsizetype block)
{
    const qsizetype end = std::clamp<qsizetype>(block, 0, counts.size());
    qsizetype words = 0;
    for (qsizetype i = 0; i < end; ++i)
        words += std::max<qsizetype>(counts[i], 0);
    return words;
}

qsizetype totalWords(const QList<qsizetype> &counts)
{
    return firstWordOf(counts, counts.size());
}

// With counts 4, 0, 6, position 4 is word 0 of block 2, as the empty block 1 can't hold it.
// Position 50 is clamped to 9 and gives word 5 of block 2.
std::optional<OnAirPlace> onAirParagraph(const QList<qsizetype> &counts, qsizetype position)
{
    const qsizetype total = totalWords(counts);
    if (total < 1)
        return std::nullopt;
    const qsizetype at = std::clamp<qsizetype>(position, 0, total - 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const qsizetype words = counts[i];
        if (words <= 0)
            continue;
        if (at < start + words)
            return OnAirPlace{i, at - start};
        start += words;
    }
    return std::nullopt; // not reached: the clamped position lies inside the total
}

LiveReadPoint LiveReadPoint::of(const LiveReadingSignal &signal)
{
    LiveReadPoint read{.live = signal.isLive(), .position = signal.position()};
    if (const std::optional<int> voice = signal.voiceWord())
        read.voiceWord = *voice;
    return read;
}

std::optional<OnAirPlace> onAirPlaceOf(const QList<qsizetype> &counts, const LiveReadPoint &read)
{
    if (!read.live)
        return std::nullopt;
    // The word the voice has reached goes before the session's position.
    return onAirParagraph(counts, read.voiceWord.value_or(read.position));
}

ReadingZone readingZoneOf(qsizetype block, const std::optional<OnAirPlace> &place)
{
    if (!place)
        return ReadingZone::none;
    if (block < place->block)
        return ReadingZone::spoken;
    if (block == place->block)
        return ReadingZone::onAir;
    return ReadingZone::comingUp;
}

ZoneLook zoneLookOf(ReadingZone zone, bool bodyHasFocus)
{
    return {.tinted = zone == ReadingZone::onAir,
            .opacity = zone == ReadingZone::spoken && !bodyHasFocus ? spokenOpacity : 1.0};
}

std::optional<qsizetype> wordAtOffset(const QList<TextSpan> &words, qsizetype offset)
{
    if (words.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // An offset between two words, or right at the end of one, belongs to the next word; past
        // the last word the last one is taken.
        if (words[i].end > offset)
            return i;
    }
    return words.size() - 1;
}

// The inverse of onAirParagraph. It holds only if words and counts[block] follow the same counting
// rule; otherwise the sum points at a different word.
std::optional<qsizetype> readFromPosition(const QList<qsizetype> &counts, qsizetype block,
                                          const QList<TextSpan> &words, qsizetype offset)
{
    if (block < 0 || block >= counts.size())
        return std::nullopt;
    const std::optional<qsizetype> word = wordAtOffset(words, offset);
    if (!word)
        return std::nullopt;
    return firstWordOf(counts, block) + *word;
}

double onAirLineTop(const QList<TextSpan> &words, qsizetype word, double width,
                    const std::function<double(qsizetype offset)> &caretTop)
{
    constexpr double below = 2.0;
    // The first word is on the top line, so no caret needs measuring; without a finite width there
    // is no layout to measure.
    if (word <= 0 || words.isEmpty() || !std::isfinite(width))
        return below;
    return caretTop(charOffsetOfWord(words, word)) + below;
}

std::optional<TextSpan> voiceWordRange(const QList<TextSpan> &words, qsizetype word, double width)
{
    if (!std::isfinite(width) || words.isEmpty())
        return std::nullopt;
    return words[std::clamp<qsizetype>(word, 0, words.size() - 1)];
}

// A block taller than 64 is visible once 64 of it show; a lower one must show in full, give or
// take 0.5. In a viewport of 600, a block of 400 at top 550 shows 50 and its middle, 750, lies
// under the viewport's middle, so it is below.
OnAirPlacement onAirPlacement(double top, double height, double viewportHeight)
{
    constexpr double tall = 64.0;
    const double shown = std::min(top + height, viewportHeight) - std::max(top, 0.0);
    const bool visible = height > tall ? shown >= tall : shown >= height - 0.5;
    if (visible)
        return OnAirPlacement::visible;
    return top + height / 2 >= viewportHeight / 2 ? OnAirPlacement::below : OnAirPlacement::above;
}

// The chevron matters only while the chip is shown; for a visible place it is down by default.
JumpChipLook jumpChipLookOf(OnAirPlacement placement)
{
    return {.shown = placement != OnAirPlacement::visible,
            .chevron = placement == OnAirPlacement::above ? Chevron::up : Chevron::down};
}

OnAirPresentation onAirPresentationOf(bool hasSignal, bool signalLive, bool stationActive)
{
    if (!hasSignal || !signalLive)
        return OnAirPresentation::plain;
    return stationActive ? OnAirPresentation::station : OnAirPresentation::live;
}

// Leading hides every chip. The station form offers the way back only after following has stopped,
// and ignores hasPlace.
PageChip pageChipOf(OnAirPresentation presentation, bool leading, bool following, bool hasPlace)
{
    if (leading)
        return PageChip::none;
    if (presentation == OnAirPresentation::station)
        return following ? PageChip::none : PageChip::backToLine;
    return hasPlace ? PageChip::jumpToLive : PageChip::none;
}

PageOverlay pageOverlayOf(OnAirPresentation presentation, bool leading, bool readOnly)
{
    const bool station = presentation == OnAirPresentation::station;
    return {.readingLineMarks = station && !leading,
            .leadLine = leading,
            .newParagraphRow = !readOnly && !station};
}

// Blank bodies get no number and use none up: "a", "", "b" become 1, none, 2.
QList<std::optional<int>> spokenNumbers(const QList<QString> &bodies)
{
    QList<std::optional<int>> numbers;
    numbers.reserve(bodies.size());
    int next = 1;
    for (const QString &body : bodies)
        numbers.append(isBlankText(body) ? std::nullopt : std::optional<int>(next++));
    return numbers;
}

GutterControl gutterControlOf(OnAirPresentation presentation, qsizetype block, QStringView body,
                              std::optional<int> spokenNumber)
{
    const QString index = QString::number(block);
    switch (presentation) {
    case OnAirPresentation::station:
        // The key carries the block's index, the label its spoken number; the two drift apart
        // after a blank block, which has no number and is disabled.
        return {.kind = GutterControl::Kind::blockNumber,
                .enabled = spokenNumber.has_value(),
                .number = spokenNumber,
                .key = QStringLiteral("station-block-") + index};
    case OnAirPresentation::live:
        return {.kind = GutterControl::Kind::readDot,
                .enabled = !isBlankText(body),
                .key = QStringLiteral("read-from-") + index};
    case OnAirPresentation::plain:
        break;
    }
    return {.kind = GutterControl::Kind::launchDot, .enabled = !isBlankText(body)};
}

// Only a selected block that isn't being edited has actions. A blank body can't be read from and a
// read-only page can't be edited, so the list may still be empty.
QList<StationBlockAction> stationActionsOf(OnAirPresentation presentation, bool selected, bool editing,
                                           QStringView body, bool readOnly)
{
    QList<StationBlockAction> actions;
    if (presentation != OnAirPresentation::station || !selected || editing)
        return actions;
    if (!isBlankText(body))
        actions.append(StationBlockAction::readFromHere);
    if (!readOnly)
        actions.append(StationBlockAction::editBlock);
    return actions;
}

} // namespace kestrovale
