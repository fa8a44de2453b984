#pragma once

#include "kestrovale/editor/editor_enums.h"

#include <QString>

#include <chrono>

namespace kestrovale {

/// One piece of a sequence export, in its source's own time.
struct SequenceSegment {
    QString path;
    std::chrono::microseconds start{0};
    /// The first instant no longer used.
    std::chrono::microseconds end{0};

    friend bool operator==(const SequenceSegment &, const SequenceSegment &) = default;
};

/// One caption or word to burn into an export; times from the start of the
/// exported range.
struct BurnCaption {
    QString text;
    std::chrono::microseconds start{0};
    std::chrono::microseconds end{0};
    CaptionStyleKind kind = CaptionStyleKind::karaoke;
    double sizeScale = 1.0;
    double anchorX = 0.5;
    double anchorY = 0.86;

    friend bool operator==(const BurnCaption &, const BurnCaption &) = default;
};

} // namespace kestrovale
