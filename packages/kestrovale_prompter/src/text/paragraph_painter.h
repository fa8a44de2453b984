#pragma once

#include "kestrovale/prompter/display_words.h"
#include "kestrovale/prompter/prompter_layout_model.h"
#include "kestrovale/prompter/reading_modes.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRgb>
#include <QTextLayout>

#include <optional>

class QPainter;

namespace kestrovale {

/// What a paragraph's words are drawn with at one moment.
struct ParagraphLook {
    ReadingMode mode = ReadingMode::glow;
    QRgb textColor = 0xFFFFFFFF;
    QRgb fillColor = 0;
    QRgb inkColor = 0;
    int head = 0;
    int brightEnd = 0;
    double nowMs = 0;
    const PassedTimes *passed = nullptr;
    const KaraokeLine *karaoke = nullptr;
    /// Each word's line, given only to the paragraphs the karaoke bar is on.
    std::optional<QList<int>> lines;
};

/// One stretch of a paragraph's text and what it is drawn in.
struct TextLook {
    int start = 0;
    int length = 0;
    QRgb color = 0;
    std::optional<QRgb> ground; ///< the karaoke bar behind it
    friend bool operator==(const TextLook &, const TextLook &) = default;
};

/// The colours and grounds of a paragraph's text, stretch by stretch, in
/// order; separators included. Merged where neighbours look alike, unless
/// `merge` is false: then every piece of a word and every separator is a
/// stretch of its own, so that stretches stay put while their looks change.
QList<TextLook> textLooksOf(const ParagraphLayout &layout, const QList<DisplayWord> &words,
                            const ParagraphLook &look, int paragraph, bool merge = true);

/// Glyph pixmaps of a paragraph drawn on every frame: one per stretch and
/// opaque colour, drawn at the stretch's alpha. Qt draws large glyphs as
/// uncached paths, which is too slow to repeat every frame.
class LiveGlyphs
{
public:
    /// Draws the paragraph's text with its top left at `at` (whole device pixels).
    void paint(QPainter &painter, const ParagraphLayout &layout, const QList<DisplayWord> &words,
               const ParagraphLook &look, QPointF at, double devicePixelRatio);

private:
    struct Stretch {
        QPointF origin;
        QPixmap pixmap;
    };
    double m_devicePixelRatio = 0;
    QHash<quint64, Stretch> m_stretches;
};

/// Draws a paragraph's text with its top left at `at`: the colour most of it
/// takes as the pen, the rest as selections over the laid-out text.
void paintParagraphText(QPainter &painter, const ParagraphLayout &layout, const QList<DisplayWord> &words,
                        const ParagraphLook &look, QPointF at);

/// The paragraph's text drawn into a pixmap at that pixel ratio; it is drawn
/// at the text's top left plus `paragraphPixmapOrigin`.
QPixmap paragraphPixmap(const ParagraphLayout &layout, const QList<DisplayWord> &words,
                        const ParagraphLook &look, double devicePixelRatio);
QPointF paragraphPixmapOrigin(const ParagraphLayout &layout);

/// Draws a paragraph's cue pills with the top left of their area at `at`.
void paintCuePills(QPainter &painter, const QList<CuePillLayout> &pills, QPointF at, double opacity);

} // namespace kestrovale
