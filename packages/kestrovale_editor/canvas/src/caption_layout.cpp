/*
 * Turns the words of a caption into placed text runs and rounded boxes, measuring but not painting
 * them. The frame height gives a scale, the scale gives the text look, and the font made from that
 * look gives the word widths and the line height. Each style then builds its block from the
 * origin, and one last step moves the finished block to its anchor. Nothing is kept between calls.
 */
#include "kestrovale/editor/canvas/caption_layout.h"

#include "kestrovale/design/theme/application_font.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

// The top byte is the alpha, so this has to pass through QColor::fromRgba; the plain QColor
// constructor would drop it and make the box opaque.
constexpr QRgb cleanBoxColor = 0x80000000;

// The resolution that turns pixel sizes into points. It should be that of the device drawn on, or
// the text would come out at another size than it was measured.
int logicalDpi(const QPaintDevice *device)
{
    if (device)
        return device->logicalDpiY();
    // What a font measured without a device is resolved for.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    return 96;
}

/// A line's height in pixels for a look: its multiple of the size, or the face's own.
double lineHeightOf(const CaptionTextLook &look, const QFontMetricsF &metrics)
{
    // At scale 1 the classic look gives 1.32 * 15 = 19.8 pixels. The fallback leaves out the
    // font's extra leading between lines.
    return look.lineHeight ? *look.lineHeight * look.size : metrics.ascent() + metrics.descent();
}

/// Words packed greedily into lines of at most `maxWidth`, a space apart;
/// a word wider than a line stands alone on its own. Indexes of the words.
QList<QList<qsizetype>> wrapWords(const QList<double> &widths, double spaceWidth, double maxWidth)
{
    QList<QList<qsizetype>> lines;
    double lineWidth = 0.0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        // With a space of 5 and a limit of 80, widths 40, 30 and 50 give two lines: 40 + 5 + 30 =
        // 75 fits, 75 + 5 + 50 = 130 does not.
        if (!lines.isEmpty() && !lines.last().isEmpty() && lineWidth + spaceWidth + widths[i] <= maxWidth) {
            lines.last().append(i);
            lineWidth += spaceWidth + widths[i];
            continue;
        }
        // The first word of a line is not checked against the limit, so even a limit of zero or
        // less gives one word per line. No line is ever empty, which karaoke relies on when it
        // asks for a line's first word.
        lines.append(QList<qsizetype>{i});
        lineWidth = widths[i];
    }
    return lines;
}

/// The words joined into centred lines of at most `maxWidth`, from `top`,
/// centred on `centreX`; the lines' runs and the widest line's width.
std::pair<QList<CaptionRun>, double> joinedLines(const QStringList &words, const QFontMetricsF &metrics,
                                                 double lineHeight, double maxWidth, double centreX,
                                                 double top)
{
    QList<double> widths;
    for (const QString &word : words)
        widths.append(metrics.horizontalAdvance(word));
    const QList<QList<qsizetype>> lines = wrapWords(widths, metrics.horizontalAdvance(QLatin1Char(' ')),
                                                    maxWidth);
    QList<CaptionRun> runs;
    double widest = 0.0;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        QStringList lineWords;
        for (const qsizetype i : lines[l])
            lineWords.append(words[i]);
        const QString text = lineWords.join(QLatin1Char(' '));
        // The joined line is measured anew, as shaping can make it differ from the sum of its
        // words; the centred rect then fits the string that is drawn.
        const double width = metrics.horizontalAdvance(text);
        widest = std::max(widest, width);
        runs.append({.text = text,
                     .rect = QRectF(centreX - width / 2.0, top + l * lineHeight, width, lineHeight),
                     .boxed = false});
    }
    return {runs, widest};
}

/// Moves everything of a layout laid out at the origin by `offset`.
void moveLayout(CaptionLayout &layout, QPointF offset)
{
    // Block, shapes and runs share one coordinate system and have to move by the same offset, or
    // boxes would part from their words.
    layout.block.translate(offset);
    for (CaptionShape &shape : layout.shapes)
        shape.rect.translate(offset);
    for (CaptionRun &run : layout.runs)
        run.rect.translate(offset);
}

} // namespace

double captionScale(double height, double sizeScale)
{
    // A frame 310 high with a size scale of 1.2 gives 310 / 620 * 1.2 = 0.6. Testing for a finite
    // height also catches the NaN that the caption layer passes for its size hint.
    const double reference = std::isfinite(height) && height > 0.0 ? height : captionReferenceHeight;
    return reference / captionReferenceHeight * sizeScale;
}

double captionMargin(CaptionStyleKind kind)
{
    switch (kind) {
    case CaptionStyleKind::clean:
        return 0.08;
    case CaptionStyleKind::karaoke:
    case CaptionStyleKind::word:
        return 0.06;
    case CaptionStyleKind::classic:
        return 0.10;
    }
    // Reached only by a value outside the four cases above.
    return 0.08;
}

ShadowList captionOutlineShadows(double blur)
{
    // Only the first shadow takes the caller's blur; the offsets and the second shadow stay the
    // same at every scale.
    return {{.color = 0x80000000, .offsetX = 0, .offsetY = 2, .blur = blur, .spread = 0},
            {.color = 0x40000000, .offsetX = 0, .offsetY = 0, .blur = 1.0, .spread = 0}};
}

CaptionTextLook captionTextLook(CaptionStyleKind kind, double s)
{
    switch (kind) {
    case CaptionStyleKind::classic:
        return {.size = 15 * s,
                .weight = 600,
                .letterSpacing = 0,
                .lineHeight = 1.32,
                .color = Qt::white,
                .shadows = {{.color = 0xD9000000, .offsetX = 0, .offsetY = 1, .blur = 6 * s, .spread = 0}}};
    case CaptionStyleKind::clean:
        return {.size = 15 * s,
                .weight = 600,
                .letterSpacing = 0,
                .lineHeight = 1.3,
                .color = Qt::white,
                .shadows = {}};
    case CaptionStyleKind::word:
        // This look has no line height multiple, so its line is as high as the font's ascent plus
        // descent.
        return {.size = 38 * s,
                .weight = 900,
                .letterSpacing = -0.6 * s,
                .lineHeight = std::nullopt,
                .color = Qt::white,
                .shadows = captionOutlineShadows(7 * s)};
    case CaptionStyleKind::karaoke:
        // The spacing stays as it is at every scale.
        return {.size = 20 * s,
                .weight = 800,
                .letterSpacing = -0.2,
                .lineHeight = 1.2,
                .color = Qt::white,
                .shadows = captionOutlineShadows(7 * s)};
    }
    return {};
}

// At 96 dots per inch a size of 15 pixels becomes 15 * 72 / 96 = 11.25 points. The lower bound of
// 0.01 is there because Qt accepts only point sizes above zero.
QFont captionFont(const CaptionTextLook &look, const QPaintDevice *device)
{
    QFont font;
    font.setFamilies(uiFontFamilies());
    // Sizes are fractional pixels; a point size carries the fraction.
    font.setPointSizeF(std::max(0.01, look.size * 72.0 / logicalDpi(device)));
    font.setWeight(static_cast<QFont::Weight>(look.weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, look.letterSpacing);
    // Hinting could snap glyph widths to whole pixels; without it they follow the fractional
    // scale.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString captionShownWord(const QStringList &words, std::optional<int> activeWord)
{
    if (words.isEmpty())
        return {};
    // A missing, negative or too large index falls back to the first word.
    const bool inRange = activeWord && *activeWord >= 0 && *activeWord < words.size();
    // Measure the result, not the source word: upper case can be longer, as "ß" becomes "SS".
    return words[inRange ? *activeWord : 0].toUpper();
}

std::optional<CaptionLayout> layoutCaption(const CaptionStyle &style, const QStringList &words,
                                           std::optional<int> activeWord, const QColor &accent, QSizeF frame,
                                           const QPaintDevice *device)
{
    if (words.isEmpty())
        return std::nullopt;
    const double s = captionScale(frame.height(), style.sizeScale);
    CaptionLayout layout;
    layout.scale = s;
    layout.look = captionTextLook(style.kind, s);
    // The same device goes to the font and to the metrics, so the pixel size turned into points
    // there is measured at the same resolution here.
    const QFontMetricsF metrics(captionFont(layout.look, device), device);
    const double lineHeight = lineHeightOf(layout.look, metrics);
    // In a frame 400 wide the classic style leaves 40 on each side and gets a block of 320. The
    // lower bound keeps a negative frame width from giving a negative block.
    const double blockWidth = std::max(0.0, (1.0 - 2.0 * captionMargin(style.kind)) * frame.width());
    const double centre = blockWidth / 2.0;
    double blockHeight = 0.0;

    switch (style.kind) {
    case CaptionStyleKind::classic: {
        // This style draws no box, so the widest line's width is not needed.
        layout.runs = joinedLines(words, metrics, lineHeight, blockWidth, centre, 0).first;
        blockHeight = layout.runs.size() * lineHeight;
        break;
    }
    case CaptionStyleKind::clean: {
        const double insetX = 11 * s;
        const double insetY = 4 * s;
        // Lines wrap at the block's width less both insets, which leaves room for the box around
        // them.
        const auto [runs, widest] = joinedLines(words, metrics, lineHeight, blockWidth - 2 * insetX, centre,
                                                insetY);
        layout.runs = runs;
        // The box hugs the widest line but stops at the block's width, even when a single long
        // word is wider than its line.
        const double boxWidth = std::min(widest + 2 * insetX, blockWidth);
        // Two lines at scale 1 take 2 * 19.5 + 2 * 4 = 47 pixels.
        blockHeight = runs.size() * lineHeight + 2 * insetY;
        layout.shapes.append({.rect = QRectF(centre - boxWidth / 2.0, 0, boxWidth, blockHeight),
                              .radius = 7 * s,
                              .color = QColor::fromRgba(cleanBoxColor)});
        break;
    }
    case CaptionStyleKind::word: {
        const QString word = captionShownWord(words, activeWord);
        const double width = metrics.horizontalAdvance(word);
        layout.runs.append(
            {.text = word, .rect = QRectF(centre - width / 2.0, 0, width, lineHeight), .boxed = false});
        const double barWidth = 46 * s;
        layout.shapes.append({.rect = QRectF(centre - barWidth / 2.0, lineHeight + 9 * s, barWidth, 5 * s),
                              .radius = 3 * s,
                              .color = accent});
        // Repeats the bar's gap and height from above, so the anchor places word and bar as one
        // block; change both together.
        blockHeight = lineHeight + 9 * s + 5 * s;
        break;
    }
    case CaptionStyleKind::karaoke: {
        const double inset = 4 * s;
        // An index outside the words matches none of them, so no word is boxed; unlike the word
        // style, there is no fallback to the first.
        const auto boxedAt = [&](qsizetype i) { return activeWord && *activeWord == i; };
        QList<double> widths;
        // The active word counts with its box's insets, so wrapping and centring leave room for
        // the box.
        for (qsizetype i = 0; i < words.size(); ++i)
            widths.append(metrics.horizontalAdvance(words[i]) + (boxedAt(i) ? 2 * inset : 0.0));
        const double space = metrics.horizontalAdvance(QLatin1Char(' '));
        const QList<QList<qsizetype>> lines = wrapWords(widths, space, blockWidth);
        for (qsizetype l = 0; l < lines.size(); ++l) {
            // Starting at minus one space makes n words add n - 1 spaces: widths 30 and 40 with a
            // space of 5 give -5 + 35 + 45 = 75.
            double lineWidth = -space;
            for (const qsizetype i : lines[l])
                lineWidth += space + widths[i];
            const double top = l * lineHeight;
            double x = centre - lineWidth / 2.0;
            for (const qsizetype i : lines[l]) {
                // Each space between two words is a run of its own, and none is placed at the
                // start of a line.
                if (i != lines[l].first()) {
                    layout.runs.append({.text = QStringLiteral(" "),
                                        .rect = QRectF(x, top, space, lineHeight),
                                        .boxed = false});
                    x += space;
                }
                if (boxedAt(i)) {
                    layout.shapes.append(
                        {.rect = QRectF(x, top, widths[i], lineHeight), .radius = 4 * s, .color = accent});
                    // Takes the insets off again, so the text sits at its measured width inside
                    // the box.
                    layout.runs.append({.text = words[i],
                                        .rect = QRectF(x + inset, top, widths[i] - 2 * inset, lineHeight),
                                        .boxed = true});
                } else {
                    layout.runs.append(
                        {.text = words[i], .rect = QRectF(x, top, widths[i], lineHeight), .boxed = false});
                }
                x += widths[i];
            }
        }
        blockHeight = lines.size() * lineHeight;
        break;
    }
    }

    // The block is as wide as the column, not as the widest line, so an anchor moves the column
    // and the lines stay centred in it.
    layout.block = QRectF(0, 0, blockWidth, blockHeight);
    const CaptionAnchor anchor = style.effectiveAnchor();
    // Without a bounded height there is no spare room to spread above.
    const double spareHeight = std::isfinite(frame.height()) ? frame.height() - blockHeight : 0.0;
    // The anchor shares out the free room: x = 0.5 with a block of 320 in a frame of 400 moves it
    // by 40, and y = 1 puts its bottom on the frame's. A block taller than the frame has negative
    // spare height, so a positive y moves it up past the top edge.
    moveLayout(layout, QPointF(anchor.x * (frame.width() - blockWidth), anchor.y * spareHeight));
    return layout;
}

} // namespace kestrovale
