#pragma once

namespace kestrovale {

/// The measures of the media grid.
struct MediaGridGeometry {
    /// Between tiles of a row, and between rows.
    static constexpr double gap = 18;
    static constexpr double rowGap = 20;
    /// A tile and its gap: the width one more column needs.
    static constexpr double cellPitch = 218;
    static constexpr int maxColumns = 6;
    /// The page's widest content (1180) less its 40-pixel sides.
    static constexpr double widestPage = 1180;
    static constexpr double sideMargin = 40;
    static constexpr double widestContent = widestPage - 2 * sideMargin;
    /// A tile's thumbnail is this many times as wide as high.
    static constexpr double thumbnailAspect = 1.6;
};

struct MediaGridColumns {
    int count = 1;
    /// Rounded down to a tenth of a pixel, so that the row never overflows.
    double tileWidth = 0;
    friend bool operator==(const MediaGridColumns &, const MediaGridColumns &) = default;
};

/// The columns for `width`: floor((width + 18) / 218) kept to 1..6, the
/// tiles sharing the width less the 18-pixel gaps between them.
MediaGridColumns mediaGridColumns(double width);

} // namespace kestrovale
