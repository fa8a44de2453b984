#pragma once

#include "kestrovale/core/white_space.h"
#include "kestrovale/editor_model/read_follow_machine.h"

#include <QtGlobal>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kestrovale {

/// A block's body text as laid out at its box's width.
struct LeadTextLayout {
    double height = 0;
    /// The text line that holds the text position at (0, v).
    std::function<TextSpan(double v)> lineAt;
};

/// One block of the page as the lead line sees it, in view coordinates.
struct LeadBlockLayout {
    /// The block's words, in order; a block without words is skipped.
    std::vector<TextSpan> words;
    /// Top and height of the body's box; none while it is not laid out.
    std::optional<double> boxTop;
    double boxHeight = 0;
    /// None for an empty text or one not laid out.
    std::optional<LeadTextLayout> text;
};

/// The words of the text line under view position y, as document word
/// indices: the first word of a block when y lies above it or in the gap
/// before it (or its text is not laid out), the last word of the document
/// below the last block, none without words. Blocks whose box is not laid
/// out are passed over but their words still count.
std::optional<ReadWordRange> wordsUnderLine(double y, std::span<const LeadBlockLayout> blocks);

} // namespace kestrovale
