#pragma once

#include "kestrovale/prompter/display_words.h"
#include "kestrovale/prompter/reading_line.h"
#include "kestrovale/prompter/reading_mode.h"
#include "kestrovale/rirurozari/tokenized_script.h"

#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTextLayout;

namespace kestrovale {

/// What the text is set in. A change of any of these (the direction and the
/// reading line apart) lays the text out again.
struct PrompterTextStyle {
    QFont font;                 ///< the ambient font: family and hinting; size and weight are set here
    double fontScale = 1.0;     ///< factor on the base size
    double largeTextFrom = 700; ///< the view's shortest side from which the base size is 46, not 34
    double textScaling = 1.0;   ///< the user's text enlargement
    ReadingMode readingMode = ReadingMode::glow; ///< bionic words measure wider
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

/// The space the text is laid out in, in logical pixels.
struct PrompterLayoutGeometry {
    QSizeF viewSize;
    QMarginsF columnInsets{36, 0, 36, 0};    ///< only left and right count
    double readingLine = defaultReadingLine; ///< fraction of the view's height from the top
};

/// Reader names for the cue pills: reader n is at place n - 1 of `readers`;
/// `readerLabel` names a reader without a (non-blank) name.
struct PrompterReaderNames {
    QStringList readers;
    std::function<QString(qint64)> readerLabel;
};

/// One cue pill of a paragraph, placed relative to the top left of its
/// paragraph's pill area.
struct CuePillLayout {
    enum class Mark { readerDot, sparkle };
    Mark mark = Mark::readerDot;
    QRgb color = 0;
    QString label;                            ///< the full label; `labelLayout` may cut it with an ellipsis
    QRectF rect;                              ///< the pill's outline
    QRectF markRect;                          ///< the leading mark's square
    QPointF labelPosition;                    ///< where `labelLayout` is drawn
    std::shared_ptr<QTextLayout> labelLayout; ///< at most two lines
};

/// The laid-out text of one paragraph and where its block sits. Vertical
/// positions are in the scrolled content, whose y 0 is the top of the text
/// column at scroll offset 0.
struct ParagraphLayout {
    int index = 0;
    /// The drawn words joined by " " or "\n", note brackets included; only
    /// weights and italics go in as formats, so colours and grounds are
    /// drawn as selections over it without laying it out again.
    std::unique_ptr<QTextLayout> text;
    QList<int> wordStarts;  ///< each word's first character in `text`
    QList<int> wordLines;   ///< each word's line, from 0
    QList<double> lineTops; ///< each line's top as a fraction of `textHeight`, then 1.0
    QList<CuePillLayout> pills;
    double blockTop = 0;    ///< the top of the block, the section gap above included
    double spaceAbove = 0;  ///< the section gap, or 0
    double pillsHeight = 0; ///< the pills and the gap below them, 0 without pills
    double textLeft = 0;    ///< from the column's left edge: 14 for an optional paragraph
    double textWidth = 0;   ///< the width the text was wrapped at
    double textHeight = 0;
    bool optional = false;

    double pillsTop() const { return blockTop + spaceAbove; }
    double textTop() const { return blockTop + spaceAbove + pillsHeight; }
    /// The top of the next block: the text's bottom plus the 28 below.
    double blockBottom() const;

    ParagraphLayout();
    ParagraphLayout(ParagraphLayout &&) noexcept;
    ParagraphLayout &operator=(ParagraphLayout &&) noexcept;
    ~ParagraphLayout();
};

/// The prompter's text laid out paragraph by paragraph, free of windows:
/// display words, line measurement, paragraph positions and the queries the
/// scrolling asks of them. Paragraphs may be laid out in any order: one not
/// yet laid out stands at an estimated height, so the laid-out runs have
/// places from the start, and a paragraph laid out wholly above the scroll
/// anchor moves the anchor by what its real height differs (the view takes
/// that up in its offset, so that nothing on screen jumps). Once every
/// paragraph is laid out, every place is what a whole layout gives.
class PrompterLayoutModel
{
public:
    static constexpr double paragraphSpacing = 28; ///< below every paragraph
    static constexpr double optionalInset = 14;    ///< an optional paragraph's text from the column edge
    static constexpr double lineHeightFactor = 1.32;

    PrompterLayoutModel();
    ~PrompterLayoutModel();
    PrompterLayoutModel(const PrompterLayoutModel &) = delete;
    PrompterLayoutModel &operator=(const PrompterLayoutModel &) = delete;

    /// A new script (told apart by identity): display words and sentence
    /// starts are rebuilt and the layout is dropped.
    void setScript(std::shared_ptr<const TokenizedScript> script);
    const std::shared_ptr<const TokenizedScript> &scriptPointer() const;
    /// The script, or an empty one.
    const TokenizedScript &script() const;

    /// Drops the layout when something that changes it differs.
    void setStyle(const PrompterTextStyle &style);
    const PrompterTextStyle &style() const;
    /// Drops the layout when the column width changes; a new reading line
    /// only moves the paragraphs.
    void setGeometry(const PrompterLayoutGeometry &geometry);
    const PrompterLayoutGeometry &geometry() const;
    /// Names of the readers on the pills; always lays the text out again.
    void setReaderNames(PrompterReaderNames names);

    // What the style gives, in logical pixels.
    double baseFontSize() const;   ///< 46 or 34
    double fontSize() const;       ///< base × fontScale
    double scaledFontSize() const; ///< after the text scaling
    double lineHeight() const;     ///< 1.32 × the scaled size
    double sectionGap() const;     ///< extra space above a paragraph that opens a section
    double pillSize() const;       ///< the cue pills' size s
    double availableWidth() const; ///< the column's width inside its insets
    /// The space above the first paragraph (the reading line's height), and
    /// below the last.
    double topPadding() const;
    double bottomPadding() const;

    int paragraphCount() const;
    /// A paragraph's display words, made when first asked for.
    const QList<DisplayWord> &words(int paragraph) const;
    const QList<QList<DisplayWord>> &paragraphWords() const;
    const QList<int> &sentenceStarts() const;
    /// Makes the display words of up to `paragraphs` more paragraphs ahead
    /// of their use (their layout, the sentence starts a scrub snaps to),
    /// a script's first; true once every paragraph's are made.
    bool prepareWords(int paragraphs) const;
    /// The paragraph of a token (clamped to the tokens); 0 without tokens.
    int paragraphOfToken(int token) const;
    /// The first display word of `paragraph` whose token is `token`, or none.
    std::optional<int> wordOfToken(int paragraph, int token) const;

    /// Lays out every paragraph not yet laid out.
    void layOut();
    /// Lays out the paragraphs up to and including `paragraph` (clamped).
    void layOutThrough(int paragraph);
    /// Lays out that paragraph when it is not laid out yet.
    void layOutParagraph(int paragraph);
    /// Lays out every paragraph whose block meets the content from `top` to
    /// `bottom`, both moved along with the anchor's shift.
    void layOutBetween(double top, double bottom);
    /// Lays out at most `count` more paragraphs, those nearest the anchor
    /// first; true when some remain.
    bool layOutMore(int count);
    /// The number of paragraphs laid out.
    int laidOutCount() const;
    bool isLaidOut(int paragraph) const;
    bool isFullyLaidOut() const;
    /// Bumped whenever the layout is dropped, so that what was drawn from
    /// it can be told stale.
    quint64 layoutGeneration() const;

    /// The content height the view keeps still (the reading line's): where
    /// a paragraph wholly above it is laid out, it moves with the content.
    void setScrollAnchor(std::optional<double> contentY);
    /// How far the anchor moved since it was last asked; the view adds it to
    /// its offset.
    double takeScrollShift();
    /// The top of a paragraph's block, laid out or estimated; at the count,
    /// the end of the last block.
    double blockTop(int paragraph) const;
    /// The paragraph whose block holds the content height (clamped).
    int paragraphAt(double contentY) const;

    /// A laid-out paragraph.
    const ParagraphLayout &paragraph(int paragraph) const;
    /// The top of a paragraph's text in the content; none while not laid out.
    std::optional<double> textTop(int paragraph) const;
    /// Where the end mark lies (the bottom of the last text); none until all is laid out.
    std::optional<double> endMarkTop() const;
    /// The whole content's height, paddings included; none until all is laid out.
    std::optional<double> contentHeight() const;
    /// The largest scroll offset for a viewport of that height; none until
    /// all is laid out.
    std::optional<double> maxScrollOffset(double viewportHeight) const;

    /// The scroll offset that brings a band one pixel high at `contentY` to
    /// the reading line of a view as high as the geometry's.
    double revealOffset(double contentY) const;

    /// The cached line of every word of `paragraph`; none while it is not
    /// laid out or has no words.
    std::optional<QList<int>> linesOf(int paragraph) const;
    /// The first and the last word on the line that holds word `word`.
    static std::pair<int, int> lineWords(const QList<int> &lines, int word);
    /// The height in a paragraph's text, as a fraction of it, of a word
    /// position x (fractional words advance through their line in equal steps).
    double fractionAt(int paragraph, double wordPosition) const;
    /// The inverse of `fractionAt`: the word position at a fraction (clamped to 0..1).
    double wordAt(int paragraph, double fraction) const;

    /// The paragraphs whose blocks (laid out or estimated) meet the content
    /// from `top` to `bottom`, as a half-open range [first, last).
    std::pair<int, int> visibleParagraphs(double top, double bottom) const;

    /// The n-th reader's label: the name at place n - 1 when it is not blank, else `readerLabel`.
    QString readerLabel(qint64 reader) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// The colour of reader n's pill, counted round the four reader colours.
QRgb readerPillColor(qint64 reader);
/// The colour of an inline cue's pill and of an optional paragraph's bar.
inline constexpr QRgb cuePillColor = 0xFFFF9F0A;

} // namespace kestrovale
