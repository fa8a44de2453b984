/*
 * Turns a height on the page into a range of words numbered across all blocks. Blocks are walked
 * in the given order with a running word count, and the one that holds the height is narrowed to a
 * single laid-out line.
 */
#include "kestrovale/editor_model/lead_line_words.h"

#include <algorithm>

namespace kestrovale {

namespace {

ReadWordRange wordsOfLine(int first, const LeadBlockLayout &block, double y)
{
    const auto &text = *block.text;
    // Clamped to the text, so a height in the space above or below it picks the first or last
    // line.
    const double v = std::clamp(y - *block.boxTop - ReadFollowMachine::bodyTextInset, 0.0,
                                std::max(0.0, text.height - 1));
    const TextSpan line = text.lineAt(v);
    const auto &words = block.words;
    const int count = static_cast<int>(words.size());
    // The first word reaching past the line's start (the last word when
    // none) and the first starting at or after its end.
    int l = count - 1;
    for (int i = 0; i < count; ++i) {
        if (words[i].end > line.start) {
            l = i;
            break;
        }
    }
    int m = count;
    for (int i = 0; i < count; ++i) {
        if (words[i].start >= line.end) {
            m = i;
            break;
        }
    }
    // With a blank line between words 3 and 4 both l and m are 4; one word is returned then, so
    // the range is never empty.
    return l < m ? ReadWordRange{first + l, first + m} : ReadWordRange{first + l, first + l + 1};
}

} // namespace

std::optional<ReadWordRange> wordsUnderLine(double y, std::span<const LeadBlockLayout> blocks)
{
    int total = 0;
    for (const auto &block : blocks)
        total += static_cast<int>(block.words.size());
    if (total < 1)
        return std::nullopt;
    int first = 0;
    for (const auto &block : blocks) {
        const int count = static_cast<int>(block.words.size());
        if (count == 0)
            continue;
        // A block without a position is passed over, but its words still count towards later
        // indexes.
        if (block.boxTop) {
            if (y < *block.boxTop)
                return ReadWordRange{first, first + 1};
            if (y <= *block.boxTop + block.boxHeight) {
                if (!block.text)
                    return ReadWordRange{first, first + 1};
                return wordsOfLine(first, block, y);
            }
        }
        first += count;
    }
    return ReadWordRange{total - 1, total};
}

} // namespace kestrovale
