#pragma once

#include "kestrovale/design/colors/box_shadow.h"
#include "kestrovale/editor/caption_track.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class QPaintDevice;

namespace kestrovale {

/// The frame height the caption sizes are drawn for.
inline constexpr double captionReferenceHeight = 620.0;

/// How big captions are drawn in a frame of `height`: 1 at the reference
/// height, times the style's `sizeScale`. A height that is unbounded, not a
/// number or not above zero counts as the reference height.
double captionScale(double height, double sizeScale);

/// The share of the frame's width left free on each side of the block.
double captionMargin(CaptionStyleKind kind);

/// The soft dark halo under outlined captions, its first shadow blurred by `blur`.
ShadowList captionOutlineShadows(double blur);

/// How one caption text is drawn. `lineHeight` is a multiple of `size`;
/// none: the font's own line height.
struct CaptionTextLook {
    double size = 0.0;
    int weight = 400;
    double letterSpacing = 0.0;
    std::optional<double> lineHeight;
    QColor color = Qt::white;
    ShadowList shadows;

    friend bool operator==(const CaptionTextLook &, const CaptionTextLook &) = default;
};

/// The text look of a style's kind at scale `s`.
CaptionTextLook captionTextLook(CaptionStyleKind kind, double s);

/// The UI face at the look's pixel size, weight and spacing, measured on
/// `device` (none: the primary screen).
QFont captionFont(const CaptionTextLook &look, const QPaintDevice *device = nullptr);

/// The one word the `word` style shows, in upper case: the active one when
/// it is one of the words, else the first; empty without words.
QString captionShownWord(const QStringList &words, std::optional<int> activeWord);

/// One piece of text placed in the frame, drawn on a line box of `rect`.
struct CaptionRun {
    QString text;
    QRectF rect;
    /// The active word of karaoke: drawn on its accent box, without shadows.
    bool boxed = false;

    friend bool operator==(const CaptionRun &, const CaptionRun &) = default;
};

/// A rounded fill drawn under the text: the clean box, the word's bar, the
/// karaoke box of the active word.
struct CaptionShape {
    QRectF rect;
    double radius = 0.0;
    QColor color;

    friend bool operator==(const CaptionShape &, const CaptionShape &) = default;
};

/// Everything one caption block draws, in frame coordinates.
struct CaptionLayout {
    double scale = 1.0;
    QRectF block;
    CaptionTextLook look;
    /// Drawn first, in order.
    QList<CaptionShape> shapes;
    /// Line by line for the joined styles; word by word, with the spaces
    /// between, for karaoke.
    QList<CaptionRun> runs;
};

/// The block of `words` in a frame of `frame` size, placed at the style's
/// anchor; none when there are no words.
std::optional<CaptionLayout> layoutCaption(const CaptionStyle &style, const QStringList &words,
                                           std::optional<int> activeWord, const QColor &accent, QSizeF frame,
                                           const QPaintDevice *device = nullptr);

} // namespace kestrovale
