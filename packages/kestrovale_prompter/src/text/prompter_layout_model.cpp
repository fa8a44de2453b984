/*
 * Turns a tokenized script into positioned paragraphs: display words become one text layout per
 * paragraph, with evenly pitched lines and cue pills above, and the blocks are stacked down the
 * page. Layout is lazy, so a paragraph not reached yet stands at an estimated height until its
 * real one replaces it and shifts what lies below. Block tops are a running sum, current only up
 * to a mark that changes pull back and queries push forward. A change that can alter wrapping
 * drops all layouts, while the display words last until the script changes. A scrolling view sets
 * an anchor, lays out its band, then takes the collected shift into its offset.
 */
#include "kestrovale/prompter/prompter_layout_model.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/prompter/reading_modes.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kestrovale {

namespace {

// Both are multiples of the pill size, so they grow with the font scale but not with the text
// scaling.
constexpr double pillGapFactor = 0.35;   // between two pills
constexpr double pillsBelowFactor = 0.5; // between the pills and the words

// In the layout's text a line break is U+2028: QTextLayout breaks the line
// there, and it is one unit wide like the "\n" it stands for.
constexpr QChar lineBreak(QChar::LineSeparator);

// Sets the weight and, when asked, italics; properties left unset come from the layout's own font.
QTextCharFormat weightFormat(int weight, bool italic = false)
{
    QTextCharFormat format;
    format.setFontWeight(weight);
    if (italic)
        format.setFontItalic(true);
    return format;
}

// Skips empty ranges, such as the light part of a word that the bionic cut covers whole.
void addRange(QList<QTextLayout::FormatRange> &ranges, int start, int length, const QTextCharFormat &format)
{
    if (length > 0)
        ranges.append(QTextLayout::FormatRange{start, length, format});
}

// The weights and italics of one word starting at `start` in the layout's text.
void appendWordFormats(QList<QTextLayout::FormatRange> &ranges, const DisplayWord &word, int start,
                       ReadingMode mode)
{
    constexpr int heavy = 800;
    constexpr int light = 400;
    // A word without pieces gets a range in bionic mode alone; otherwise the demi-bold of
    // `textFont` shows through.
    if (word.pieces.isEmpty()) {
        if (mode == ReadingMode::bionic) {
            const int cut = ReadingModes::bionicCut(int(word.text.size()));
            addRange(ranges, start, cut, weightFormat(heavy));
            addRange(ranges, start + cut, int(word.text.size()) - cut, weightFormat(light));
        }
        return;
    }
    // One bold or note piece turns the cut off for the whole word, and its plain pieces then keep
    // the base weight.
    const bool cutting = mode == ReadingMode::bionic
        && std::none_of(word.pieces.cbegin(), word.pieces.cend(), [](const DisplayPiece &piece) {
                             return (piece.bits & (TextBits::bold | TextBits::note)) != 0;
                         });
    const int cut = cutting ? ReadingModes::bionicCut(int(word.text.size())) : 0;
    // `at` moves on by what is drawn, note brackets included, while `k` counts the pieces' own
    // characters, the measure the cut is given in.
    int at = start; // in the layout's text
    int k = 0;      // characters of the word before the piece
    for (const DisplayPiece &piece : word.pieces) {
        const int length = int(piece.text.size());
        if (piece.bits & TextBits::note) {
            // Counts the brackets `drawnText` puts around a note. The two must agree, or the
            // ranges of the word's later pieces land on the wrong characters.
            const int drawn = length + (piece.opensNote ? 1 : 0) + (piece.closesNote ? 1 : 0);
            addRange(ranges, at, drawn, weightFormat(500, true));
            at += drawn;
        } else {
            const bool italic = (piece.bits & TextBits::italic) != 0;
            if (cutting) {
                // The cut runs on across pieces: with a cut of 3 and pieces of 2 and 4 characters,
                // the first is heavy throughout, the second has 1 heavy and 3 light, and later
                // pieces clamp to 0.
                const int heavyPart = std::clamp(cut - k, 0, length);
                addRange(ranges, at, heavyPart, weightFormat(heavy, italic));
                addRange(ranges, at + heavyPart, length - heavyPart, weightFormat(light, italic));
            } else if (piece.bits & TextBits::bold) {
                addRange(ranges, at, length, weightFormat(900, italic));
            } else if (italic) {
                addRange(ranges, at, length, weightFormat(600, true));
            }
            at += length;
        }
        k += length;
    }
}

// The word as it stands in the layout's text. Whatever is added here beyond the pieces' text must
// be counted in `appendWordFormats` too, since its ranges are offsets into this text.
QString drawnText(const DisplayWord &word)
{
    if (word.pieces.isEmpty())
        return word.text;
    QString text;
    text.reserve(word.drawnLength());
    for (const DisplayPiece &piece : word.pieces) {
        const bool note = (piece.bits & TextBits::note) != 0;
        if (note && piece.opensNote)
            text += u'[';
        text += piece.text;
        if (note && piece.closesNote)
            text += u']';
    }
    return text;
}

} // namespace

// The spacing below belongs to the block, the last one's too, so the next block's top is exactly
// this value.
double ParagraphLayout::blockBottom() const
{
    return textTop() + textHeight + PrompterLayoutModel::paragraphSpacing;
}

ParagraphLayout::ParagraphLayout() = default;
ParagraphLayout::ParagraphLayout(ParagraphLayout &&) noexcept = default;
// `layOutOne` hands a finished paragraph to its slot through this move.
ParagraphLayout &ParagraphLayout::operator=(ParagraphLayout &&) noexcept = default;
ParagraphLayout::~ParagraphLayout() = default;

// Readers count from 1 and the colours repeat after four: reader 5 gives (4 % 4 + 4) % 4 = 0, the
// same as reader 1. Adding 4 before the second remainder keeps the index from going negative:
// reader 0 gives 3.
QRgb readerPillColor(qint64 reader)
{
    static constexpr QRgb colors[] = {0xFFFF375F, 0xFF0A84FF, 0xFF30D158, 0xFFBF5AF2};
    const qint64 place = ((reader - 1) % 4 + 4) % 4;
    return colors[place];
}

// Holds one entry per paragraph in `words` and `wordsMade`, sized by `setScript`, and in `layouts`
// and `laid`, sized by `dropLayout`. Both follow the script's paragraph count, so one index serves
// them all.
struct PrompterLayoutModel::Private {
    std::shared_ptr<const TokenizedScript> script;
    PrompterTextStyle style;
    PrompterLayoutGeometry geometry;
    PrompterReaderNames names;
    /// Each paragraph's display words, made when first asked for or ahead
    /// of that between frames: a long script's take tens of milliseconds,
    /// more than a read's opening may.
    mutable QList<QList<DisplayWord>> words;
    // A flag of its own, because a paragraph may have no words and an empty list would not tell
    // whether it was made. `wordsLeft` counts the zeros here, so that completion is known without
    // a scan.
    mutable std::vector<char> wordsMade;
    mutable int wordsLeft = 0;
    // Derived from the words of the whole script, so only a new script resets it.
    mutable std::optional<QList<int>> sentenceStarts;
    const QList<DisplayWord> &wordsOf(int paragraph) const
    {
        // The index is not checked here; callers pass a paragraph within the script.
        if (!wordsMade[std::size_t(paragraph)]) {
            words[paragraph] = displayWordsOf(script->paragraphs()[paragraph]);
            wordsMade[std::size_t(paragraph)] = 1;
            --wordsLeft;
        }
        return words[paragraph];
    }
    // One slot per paragraph; a slot without `text` is not laid out yet and
    // stands at its estimated height.
    std::vector<ParagraphLayout> layouts;
    // Set in `layOutOne` and cleared in `dropLayout`, together with `laidCount`, which must stay
    // the number of ones here for `isFullyLaidOut` to hold.
    std::vector<char> laid; // per paragraph: laid out
    int laidCount = 0;
    // Worked out for all paragraphs at once; the entry of one laid out since is simply no longer
    // read.
    std::vector<double> estimates; // block heights of the paragraphs not laid out
    bool estimatesValid = false;
    // tops[p] is paragraph p's block top, tops[n] the end of the blocks;
    // entries after `topsValidThrough` are stale.
    std::vector<double> tops;
    // At -1 not even the first top is known, and `ensureTops` starts again from the top padding.
    int topsValidThrough = -1;
    // The content height the view keeps still while estimates give way to
    // real heights, and how far that moved it since it was last asked.
    std::optional<double> anchor;
    // Adds up over several layouts until `takeScrollShift` collects it.
    double anchorShift = 0;
    // Goes up when all layouts are dropped, not when a single paragraph is laid out, so an equal
    // value means that no finished layout has been replaced.
    quint64 generation = 0;

    // Forgets every layout and estimate but keeps the display words, which do not depend on style
    // or width. The anchor goes too, as a height in the old content means nothing in the new; a
    // view has to set it again afterwards.
    void dropLayout()
    {
        const std::size_t n = script ? script->paragraphs().size() : 0;
        layouts.clear();
        layouts.resize(n);
        laid.assign(n, 0);
        laidCount = 0;
        estimatesValid = false;
        tops.assign(n + 1, 0.0);
        topsValidThrough = -1;
        anchor.reset();
        anchorShift = 0;
        ++generation;
    }

    int count() const { return int(layouts.size()); }
    void ensureEstimates();
    /// Makes tops[0..through] current.
    void ensureTops(int through);
    // Only ever lowers the mark: raising it would pass off stale tops as current.
    void invalidateTopsAfter(int paragraph) { topsValidThrough = std::min(topsValidThrough, paragraph); }
    /// Lays out one paragraph in its slot; the shift of the content below
    /// is taken up by the anchor when the paragraph lies wholly above it.
    void layOutOne(int paragraph);
    /// The paragraph whose block holds content height y (clamped).
    int paragraphAtY(double y);
    /// The paragraph not laid out that is nearest to `around`, or -1.
    int nearestGap(int around) const;

    // The shorter side decides, so turning the view on its side keeps the size. With
    // `largeTextFrom` at 600, a view of 500 by 900 gets 34 and one of 700 by 900 gets 46.
    double baseFontSize() const
    {
        const QSizeF size = geometry.viewSize;
        return std::min(size.width(), size.height()) >= style.largeTextFrom ? 46.0 : 34.0;
    }
    // Without the text scaling, which the words take through `scaledFontSize`; the pills are sized
    // from this one.
    double fontSize() const { return baseFontSize() * style.fontScale; }
    double scaledFontSize() const { return fontSize() * style.textScaling; }
    double lineHeight() const { return scaledFontSize() * PrompterLayoutModel::lineHeightFactor; }
    // One and a half lines less the paragraph spacing, because the block above already ends with
    // that spacing. It is held at 0 where the spacing is the larger.
    double sectionGap() const
    {
        return std::max(0.0,
                        scaledFontSize() * 1.5 * PrompterLayoutModel::lineHeightFactor
                            - PrompterLayoutModel::paragraphSpacing);
    }
    double pillSize() const { return fontSize() * 0.42; }
    // Insets wider than the view leave a width of 0 rather than a negative one.
    double availableWidth() const
    {
        return std::max(
            0.0, geometry.viewSize.width() - geometry.columnInsets.left() - geometry.columnInsets.right());
    }
    // The two paddings add up to the view's height. With a height of 1000 and a reading line at
    // 0.3 they are 300 and 700, so that the first block starts on the reading line at offset 0 and
    // the end of the blocks reaches it at the largest offset.
    double topPadding() const { return geometry.viewSize.height() * geometry.readingLine; }
    double bottomPadding() const { return geometry.viewSize.height() * (1 - geometry.readingLine); }

    // The base the word formats are laid over: text without a range of its own is drawn demi-bold.
    // Estimates measure with this same font.
    QFont textFont() const
    {
        QFont font = style.font;
        setLogicalPixelSize(font, scaledFontSize());
        font.setWeight(QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        return font;
    }

    QString readerLabel(qint64 reader) const
    {
        // Reader numbers start at 1 and the list at 0. A blank or absent name falls through to the
        // label callback, and without a callback the label is empty.
        if (reader >= 1 && reader <= names.readers.size()) {
            const QString &name = names.readers[reader - 1];
            if (!isBlankText(name))
                return name;
        }
        return names.readerLabel ? names.readerLabel(reader) : QString();
    }

    CuePillLayout pillOf(CuePillLayout::Mark mark, QRgb color, const QString &label, double maxWidth) const;
    void layOutPills(ParagraphLayout &layout, const TokenizedScript::Paragraph &paragraph,
                     double width) const;
    ParagraphLayout layOutParagraph(int index, double blockTop) const;
    void layOutThrough(int paragraph);
};

// Builds a pill with its top left at 0, 0, no wider than `maxWidth`; `layOutPills` moves it to its
// place. Mark and padding follow the pill size alone, while the label's font and line height also
// take the text scaling.
CuePillLayout PrompterLayoutModel::Private::pillOf(CuePillLayout::Mark mark, QRgb color, const QString &label,
                                                   double maxWidth) const
{
    const double s = pillSize();
    CuePillLayout pill;
    pill.mark = mark;
    pill.color = color;
    pill.label = label;
    const double markSize = mark == CuePillLayout::Mark::sparkle ? s * 0.9 : s * 0.5;
    const double padX = s * 0.6;
    const double padY = s * 0.3;
    const double markGap = s * 0.34;
    // What the padding, the mark and its gap leave for the label; 0 in a very narrow column.
    const double labelMax = std::max(0.0, maxWidth - 2 * padX - markSize - markGap);

    QFont font = style.font;
    setLogicalPixelSize(font, s * style.textScaling);
    font.setWeight(QFont::Bold);
    const double lineHeight = s * style.textScaling * 1.1;
    const QFontMetricsF metrics(font);

    // Lays the label out afresh at `labelMax` with a fixed line pitch, each line's glyphs centred
    // in it. It is a function because a shortened label has to be broken again from the start.
    auto layOut = [&](const QString &text) {
        auto layout = std::make_shared<QTextLayout>(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(style.direction);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        double y = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(labelMax);
            line.setPosition(QPointF(0, y + (lineHeight - line.ascent() - line.descent()) / 2));
            y += lineHeight;
        }
        layout->endLayout();
        return layout;
    };
    auto layout = layOut(label);
    // A label over two lines keeps its first line as it was broken, and all the text after it is
    // elided to the width of one line.
    if (layout->lineCount() > 2) {
        const QTextLine second = layout->lineAt(1);
        const QString rest = label.sliced(second.textStart());
        const QString kept = label.first(second.textStart())
            + metrics.elidedText(rest, Qt::ElideRight, labelMax);
        layout = layOut(kept);
        // The elided rest may still wrap where the first line broke differently.
        while (layout->lineCount() > 2 && !kept.isEmpty())
            layout = layOut(metrics.elidedText(kept, Qt::ElideRight, labelMax * 2));
    }
    // Measured from the text itself, not the width it was wrapped at, so that the pill closes
    // around a short label.
    double labelWidth = 0;
    for (int i = 0; i < layout->lineCount(); ++i)
        labelWidth = std::max(labelWidth, layout->lineAt(i).naturalTextWidth());
    // Counts at least one line, so that the pill keeps its height whatever the label holds.
    const double labelHeight = std::max(1, layout->lineCount()) * lineHeight;
    // The taller of mark and label sets the row, and each is then centred in it.
    const double rowHeight = std::max(markSize, labelHeight);
    const double width = std::min(maxWidth, 2 * padX + markSize + markGap + labelWidth);
    pill.rect = QRectF(0, 0, width, rowHeight + 2 * padY);
    pill.markRect = QRectF(padX, padY + (rowHeight - markSize) / 2, markSize, markSize);
    pill.labelPosition = QPointF(padX + markSize + markGap, padY + (rowHeight - labelHeight) / 2);
    pill.labelLayout = std::move(layout);
    return pill;
}

// Appends the reader's pill before the cue's, which the placing below relies on, and sets the
// height they take together with the space under them. Without pills that height is left alone.
void PrompterLayoutModel::Private::layOutPills(ParagraphLayout &layout,
                                               const TokenizedScript::Paragraph &paragraph,
                                               double width) const
{
    const double s = pillSize();
    if (paragraph.reader)
        layout.pills.append(pillOf(CuePillLayout::Mark::readerDot, readerPillColor(*paragraph.reader),
                                   readerLabel(*paragraph.reader), width));
    if (paragraph.inlineCue)
        layout.pills.append(pillOf(CuePillLayout::Mark::sparkle, cuePillColor, *paragraph.inlineCue, width));
    if (layout.pills.isEmpty())
        return;
    // Side by side when both fit, else the cue below the reader.
    double height = layout.pills.first().rect.height();
    if (layout.pills.size() == 2) {
        CuePillLayout &first = layout.pills[0];
        CuePillLayout &second = layout.pills[1];
        const double gap = s * pillGapFactor;
        // In a width of 300 with a gap of 7, pills of 120 and 150 need 277 and stand side by side,
        // the second at x 127. Were the second 180 wide, they would need 307, and it would go
        // below the first.
        const QPointF shift = first.rect.width() + gap + second.rect.width() <= width
            ? QPointF(first.rect.width() + gap, 0)
            : QPointF(0, first.rect.height() + gap);
        // Frame, mark and label position are separate values in the same coordinates, so all three
        // have to move together.
        second.rect.translate(shift);
        second.markRect.translate(shift);
        second.labelPosition += shift;
        // Side by side the taller pill counts; stacked, it is the bottom of the second.
        height = std::max(first.rect.bottom(), second.rect.bottom());
    }
    layout.pillsHeight = height + s * pillsBelowFactor;
}

// Builds the paragraph from its words without touching the slots or the tops; `layOutOne` does the
// bookkeeping. `blockTop` is only a starting value, which `ensureTops` rewrites when blocks above
// change height.
ParagraphLayout PrompterLayoutModel::Private::layOutParagraph(int index, double blockTop) const
{
    const TokenizedScript::Paragraph &source = script->paragraphs()[index];
    const QList<DisplayWord> &paragraphWords = wordsOf(index);
    ParagraphLayout layout;
    layout.index = index;
    layout.blockTop = blockTop;
    layout.optional = source.optional;
    // No gap above the first paragraph even if it opens a section. `ensureEstimates` follows the
    // same rule.
    layout.spaceAbove = index > 0 && source.section ? sectionGap() : 0;
    layout.textLeft = source.optional ? PrompterLayoutModel::optionalInset : 0;
    const double columnWidth = availableWidth();
    layout.textWidth = std::max(0.0, columnWidth - layout.textLeft);
    layOutPills(layout, source, layout.textWidth);

    QString text;
    QList<QTextLayout::FormatRange> ranges;
    layout.wordStarts.reserve(paragraphWords.size());
    for (qsizetype i = 0; i < paragraphWords.size(); ++i) {
        const DisplayWord &word = paragraphWords[i];
        // Start and formats are taken before the word is appended, while the text's length is
        // still the word's offset. "Go" and "on" give the text "Go on" with starts 0 and 3, the
        // separator counting as one.
        layout.wordStarts.append(int(text.size()));
        appendWordFormats(ranges, word, int(text.size()), style.readingMode);
        text += drawnText(word);
        if (i + 1 < paragraphWords.size())
            text += word.breakAfter ? lineBreak : QChar(u' ');
    }

    layout.text = std::make_unique<QTextLayout>(text, textFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(style.direction);
    option.setAlignment(Qt::AlignLeft);
    layout.text->setTextOption(option);
    // Has to come before the lines are made, since weights and italics change the advances and
    // with them the line breaks.
    layout.text->setFormats(ranges);
    layout.text->setCacheEnabled(true);
    const double height = lineHeight();
    QList<double> boxTops;
    layout.text->beginLayout();
    double y = 0;
    for (QTextLine line = layout.text->createLine(); line.isValid(); line = layout.text->createLine()) {
        line.setLineWidth(layout.textWidth);
        // The line spacing is shared evenly above and below the glyphs.
        line.setPosition(QPointF(0, y + (height - line.ascent() - line.descent()) / 2));
        // The top of the line's box, not of its glyphs: at a pitch of 50 with ascent 30 and
        // descent 10 the glyphs' line sits 5 lower.
        boxTops.append(y);
        y += height;
    }
    layout.text->endLayout();
    layout.textHeight = y;

    int previousLine = -1;
    for (qsizetype i = 0; i < paragraphWords.size(); ++i) {
        const int line = layout.text->lineForTextPosition(layout.wordStarts[i]).lineNumber();
        if (i == 0 || line != previousLine) {
            double top = 0;
            if (i > 0) {
                // A fraction of the text's height. The limit of 1 and the check against the entry
                // before keep the tops from decreasing, as `wordAt` needs to find its line.
                top = layout.textHeight > 0 ? std::min(1.0, boxTops.value(line) / layout.textHeight) : 0;
                if (top <= layout.lineTops.last())
                    top = layout.lineTops.last();
            }
            layout.lineTops.append(top);
        }
        layout.wordLines.append(int(layout.lineTops.size()) - 1);
        previousLine = line;
    }
    // Closes the last line, so that `lineTops[line + 1]` exists for every line. A paragraph
    // without words has this entry alone.
    layout.lineTops.append(1.0);
    return layout;
}

// Skips what is already laid out; a number past the end means all, a negative one none.
void PrompterLayoutModel::Private::layOutThrough(int paragraph)
{
    const int last = std::min(paragraph, count() - 1);
    for (int p = 0; p <= last; ++p) {
        if (!laid[std::size_t(p)])
            layOutOne(p);
    }
}

// A cheap guess at a block's height: the drawn characters at the face's
// average advance, a little short of the width for the ragged line ends, plus
// the line breaks, the section gap and a row of pills.
void PrompterLayoutModel::Private::ensureEstimates()
{
    if (estimatesValid)
        return;
    estimatesValid = true;
    const int n = count();
    estimates.assign(std::size_t(n), 0.0);
    if (n == 0)
        return;
    const QFontMetricsF metrics(textFont());
    // Both this and the characters per line are kept at 1 or more, since they are divided by.
    const double advance = std::max(1.0, metrics.averageCharWidth());
    const double height = lineHeight();
    const double s = pillSize();
    // The same parts as a pill from `pillOf` with a one-line label, plus the space below. Two
    // pills stacked, or a label of two lines, come out taller and are put right when the paragraph
    // is laid out.
    const double pillRow = std::max(s * 0.9, s * style.textScaling * 1.1) + 2 * s * 0.3
        + s * pillsBelowFactor;
    for (int p = 0; p < n; ++p) {
        const TokenizedScript::Paragraph &source = script->paragraphs()[p];
        const double width = std::max(
            advance, availableWidth() - (source.optional ? PrompterLayoutModel::optionalInset : 0));
        // A width of 800 at an advance of 20 gives 40 less 4, so 36 characters a line, and a run
        // of 100 is then taken as 3 lines.
        const double perLine = std::max(1.0, std::floor(width / advance) - 4);
        double lines = 0;
        for (const int run : drawnRunsOf(source))
            lines += std::max(1.0, std::ceil(run / perLine));
        lines = std::max(1.0, lines);
        // Adds the same parts as a real block: gap, pills, lines and spacing. A part added to the
        // layout belongs here too, or the content jumps more as estimates give way.
        estimates[std::size_t(p)] = (p > 0 && source.section ? sectionGap() : 0)
            + (source.reader || source.inlineCue ? pillRow : 0) + lines * height
            + PrompterLayoutModel::paragraphSpacing;
    }
}

// Carries the running sum on from the last valid top, with real heights where there are any and
// estimates elsewhere. `through` may be the paragraph count, for the end of the blocks.
void PrompterLayoutModel::Private::ensureTops(int through)
{
    through = std::min(through, count());
    if (through <= topsValidThrough)
        return;
    ensureEstimates();
    if (topsValidThrough < 0) {
        tops[0] = topPadding();
        topsValidThrough = 0;
    }
    for (int p = topsValidThrough; p < through; ++p) {
        const auto i = std::size_t(p);
        if (laid[i]) {
            // The stored top is set first, because the block's bottom is worked out from it.
            layouts[i].blockTop = tops[i];
            tops[i + 1] = layouts[i].blockBottom();
        } else {
            tops[i + 1] = tops[i] + estimates[i];
        }
    }
    topsValidThrough = through;
}

// Expects a valid paragraph that is not laid out yet: a second call would count it twice in
// `laidCount`. The callers check.
void PrompterLayoutModel::Private::layOutOne(int paragraph)
{
    const auto i = std::size_t(paragraph);
    // The bottom under the estimate is needed as well, to tell how far the real height moves what
    // follows.
    ensureTops(paragraph + 1);
    const double top = tops[i];
    const double oldBottom = tops[i + 1];
    layouts[i] = layOutParagraph(paragraph, top);
    laid[i] = 1;
    ++laidCount;
    const double delta = layouts[i].blockBottom() - oldBottom;
    tops[i + 1] = layouts[i].blockBottom();
    // This paragraph's own bottom has just been set, so only the tops after it are stale.
    invalidateTopsAfter(paragraph + 1);
    // With the anchor at 1000, a block that ended at 900 and grows by 50 moves the anchor to 1050
    // and adds 50 to the shift. A block reaching below the anchor changes neither, as the content
    // at the anchor's height has not been pushed by it as a whole.
    if (anchor && oldBottom <= *anchor && delta != 0) {
        *anchor += delta;
        anchorShift += delta;
    }
}

int PrompterLayoutModel::Private::paragraphAtY(double y)
{
    const int n = count();
    if (n == 0)
        return 0;
    // The search runs over all bottoms, so all tops must be current. A height exactly on a bottom
    // belongs to the next block: with tops 100, 300 and 600, height 300 is in paragraph 1. Heights
    // outside the blocks give the first or last paragraph.
    ensureTops(n);
    // The first block whose bottom lies below y.
    const auto found = std::upper_bound(tops.cbegin() + 1, tops.cend(), y);
    return std::clamp(int(found - (tops.cbegin() + 1)), 0, n - 1);
}

// Looks outwards in turn, starting downwards: around 5 it tries 5, 4, 6, 3, 7 and so on, until
// both sides have run out.
int PrompterLayoutModel::Private::nearestGap(int around) const
{
    const int n = count();
    around = std::clamp(around, 0, std::max(0, n - 1));
    for (int step = 0; step < n; ++step) {
        const int below = around + step;
        const int above = around - step - 1;
        if (below >= n && above < 0)
            break;
        if (below < n && !laid[std::size_t(below)])
            return below;
        if (above >= 0 && !laid[std::size_t(above)])
            return above;
    }
    return -1;
}

PrompterLayoutModel::PrompterLayoutModel() : d(std::make_unique<Private>()) {}
PrompterLayoutModel::~PrompterLayoutModel() = default;

void PrompterLayoutModel::setScript(std::shared_ptr<const TokenizedScript> script)
{
    // Compares pointers, not contents: setting the same object again keeps words and layout, while
    // an equal script in another object starts over.
    if (script == d->script)
        return;
    d->script = std::move(script);
    const qsizetype count = d->script ? d->script->paragraphs().size() : 0;
    // Gives each paragraph an empty place to be filled on demand.
    d->words = QList<QList<DisplayWord>>(count);
    d->wordsMade.assign(std::size_t(count), 0);
    d->wordsLeft = int(count);
    d->sentenceStarts.reset();
    d->dropLayout();
}

const std::shared_ptr<const TokenizedScript> &PrompterLayoutModel::scriptPointer() const
{
    return d->script;
}

const TokenizedScript &PrompterLayoutModel::script() const
{
    // One shared empty script stands in when none is set, so that callers need no null check.
    static const TokenizedScript empty;
    return d->script ? *d->script : empty;
}

void PrompterLayoutModel::setStyle(const PrompterTextStyle &style)
{
    // A reference to the stored style, so the comparison has to be finished before the new one is
    // assigned.
    const PrompterTextStyle &old = d->style;
    const bool changes = old.font != style.font || old.fontScale != style.fontScale
        || old.largeTextFrom != style.largeTextFrom || old.textScaling != style.textScaling
        || old.readingMode != style.readingMode || old.direction != style.direction;
    d->style = style;
    if (changes)
        d->dropLayout();
}

const PrompterTextStyle &PrompterLayoutModel::style() const
{
    return d->style;
}

void PrompterLayoutModel::setGeometry(const PrompterLayoutGeometry &geometry)
{
    // Read before the new geometry is stored, since all three are worked out from it.
    const double oldWidth = d->availableWidth();
    const double oldBase = d->baseFontSize();
    const double oldTop = d->topPadding();
    d->geometry = geometry;
    // Width and base size are the parts of the geometry that decide line breaks and heights.
    if (d->availableWidth() != oldWidth || d->baseFontSize() != oldBase) {
        d->dropLayout();
        return;
    }
    // A new top padding moves all blocks alike, so the layouts stay and only the tops are summed
    // again.
    if (d->topPadding() != oldTop)
        d->topsValidThrough = -1;
}

const PrompterLayoutGeometry &PrompterLayoutModel::geometry() const
{
    return d->geometry;
}

void PrompterLayoutModel::setReaderNames(PrompterReaderNames names)
{
    d->names = std::move(names);
    // Reader labels set the size of the pills and so the height of the blocks; the layout goes
    // even when the names are equal.
    d->dropLayout();
}

double PrompterLayoutModel::baseFontSize() const
{
    return d->baseFontSize();
}
double PrompterLayoutModel::fontSize() const
{
    return d->fontSize();
}
double PrompterLayoutModel::scaledFontSize() const
{
    return d->scaledFontSize();
}
double PrompterLayoutModel::lineHeight() const
{
    return d->lineHeight();
}
double PrompterLayoutModel::sectionGap() const
{
    return d->sectionGap();
}
double PrompterLayoutModel::pillSize() const
{
    return d->pillSize();
}
double PrompterLayoutModel::availableWidth() const
{
    return d->availableWidth();
}
double PrompterLayoutModel::topPadding() const
{
    return d->topPadding();
}
double PrompterLayoutModel::bottomPadding() const
{
    return d->bottomPadding();
}

int PrompterLayoutModel::paragraphCount() const
{
    return int(d->words.size());
}

const QList<DisplayWord> &PrompterLayoutModel::words(int paragraph) const
{
    return d->wordsOf(paragraph);
}

const QList<QList<DisplayWord>> &PrompterLayoutModel::paragraphWords() const
{
    // The allowance covers every paragraph, so one call makes all words still outstanding.
    prepareWords(paragraphCount());
    return d->words;
}

const QList<int> &PrompterLayoutModel::sentenceStarts() const
{
    if (!d->sentenceStarts)
        d->sentenceStarts = sentenceStartsOf(paragraphWords());
    return *d->sentenceStarts;
}

// Makes the words of up to `paragraphs` paragraphs, from the start of the script, and tells
// whether all are made. Those already made do not use up the allowance, so repeated calls make
// progress.
bool PrompterLayoutModel::prepareWords(int paragraphs) const
{
    for (int p = 0; p < paragraphCount() && paragraphs > 0 && d->wordsLeft > 0; ++p) {
        if (!d->wordsMade[std::size_t(p)]) {
            d->wordsOf(p);
            --paragraphs;
        }
    }
    return d->wordsLeft == 0;
}

int PrompterLayoutModel::paragraphOfToken(int token) const
{
    const QList<ScriptToken> &tokens = script().tokens();
    if (tokens.isEmpty())
        return 0;
    // A token out of range is taken as the first or last one.
    return tokens[std::clamp(token, 0, int(tokens.size()) - 1)].paragraph;
}

// Gives the first word when several share the token, and nothing when the token has no word in
// this paragraph.
std::optional<int> PrompterLayoutModel::wordOfToken(int paragraph, int token) const
{
    if (paragraph < 0 || paragraph >= paragraphCount())
        return std::nullopt;
    const QList<DisplayWord> &paragraphWords = d->wordsOf(paragraph);
    // Tokens never decrease along a paragraph's words.
    const auto found = std::lower_bound(paragraphWords.cbegin(), paragraphWords.cend(), token,
                                        [](const DisplayWord &word, int t) { return word.token < t; });
    if (found == paragraphWords.cend() || found->token != token)
        return std::nullopt;
    return int(found - paragraphWords.cbegin());
}

void PrompterLayoutModel::layOut()
{
    d->layOutThrough(paragraphCount() - 1);
}

void PrompterLayoutModel::layOutParagraph(int paragraph)
{
    // Makes a repeated call or a number out of range do nothing, as `layOutOne` requires.
    if (paragraph >= 0 && paragraph < d->count() && !d->laid[std::size_t(paragraph)])
        d->layOutOne(paragraph);
}

void PrompterLayoutModel::layOutBetween(double top, double bottom)
{
    // Laying a paragraph out moves the ones below it, so look again until
    // every block that meets the band is laid out.
    for (;;) {
        const auto [first, last] = visibleParagraphs(top, bottom);
        int gaps = 0;
        for (int p = first; p < last; ++p) {
            if (!d->laid[std::size_t(p)]) {
                // When the anchor is pushed, the band moves by the same amount and so stays on the
                // content it was asked for. Without an anchor the shift is 0 and the band stands
                // still.
                const double before = d->anchorShift;
                d->layOutOne(p);
                top += d->anchorShift - before;
                bottom += d->anchorShift - before;
                ++gaps;
            }
        }
        // Ends on a pass that finds nothing to do; every other pass lays out at least one
        // paragraph, so the loop cannot go on for ever.
        if (gaps == 0)
            return;
    }
}

void PrompterLayoutModel::setScrollAnchor(std::optional<double> contentY)
{
    // Leaves a shift already collected in place for `takeScrollShift`.
    d->anchor = contentY;
}

double PrompterLayoutModel::takeScrollShift()
{
    // Clears the shift as it is read, so that the view applies each move once.
    return std::exchange(d->anchorShift, 0.0);
}

double PrompterLayoutModel::blockTop(int paragraph) const
{
    // The paragraph count itself is allowed and gives the end of the last block.
    const int p = std::clamp(paragraph, 0, d->count());
    d->ensureTops(p);
    return d->tops[std::size_t(p)];
}

int PrompterLayoutModel::paragraphAt(double contentY) const
{
    return d->paragraphAtY(contentY);
}

void PrompterLayoutModel::layOutThrough(int paragraph)
{
    d->layOutThrough(paragraph);
}

// Lays out up to `count` paragraphs and returns true while some are left, so it can be called
// again whenever there is time. The centre is fixed at the start of the call.
bool PrompterLayoutModel::layOutMore(int count)
{
    // Nearest the anchor first, so that the gaps around what is read close first.
    const int around = d->anchor ? d->paragraphAtY(*d->anchor) : 0;
    for (int i = 0; i < count; ++i) {
        const int gap = d->nearestGap(around);
        if (gap < 0)
            break;
        d->layOutOne(gap);
    }
    return !isFullyLaidOut();
}

int PrompterLayoutModel::laidOutCount() const
{
    return d->laidCount;
}

bool PrompterLayoutModel::isLaidOut(int paragraph) const
{
    return paragraph >= 0 && paragraph < d->count() && d->laid[std::size_t(paragraph)];
}

bool PrompterLayoutModel::isFullyLaidOut() const
{
    return laidOutCount() == paragraphCount();
}

quint64 PrompterLayoutModel::layoutGeneration() const
{
    return d->generation;
}

const ParagraphLayout &PrompterLayoutModel::paragraph(int paragraph) const
{
    // One further than the paragraph, because `ensureTops` refreshes the stored `blockTop` only of
    // paragraphs before its limit. The index is not checked, and a paragraph not laid out yields
    // its empty slot.
    d->ensureTops(paragraph + 1);
    return d->layouts[std::size_t(paragraph)];
}

// Nothing for a paragraph not laid out. For others it may still move, as long as blocks above
// stand at estimates.
std::optional<double> PrompterLayoutModel::textTop(int paragraph) const
{
    if (!isLaidOut(paragraph))
        return std::nullopt;
    return this->paragraph(paragraph).textTop();
}

std::optional<double> PrompterLayoutModel::endMarkTop() const
{
    if (!isFullyLaidOut())
        return std::nullopt;
    if (d->layouts.empty())
        return topPadding();
    const ParagraphLayout &last = paragraph(d->count() - 1);
    // Ends at the text itself, without the spacing that `blockBottom` adds.
    return last.textTop() + last.textHeight;
}

std::optional<double> PrompterLayoutModel::contentHeight() const
{
    if (!isFullyLaidOut())
        return std::nullopt;
    const double blocksEnd = d->layouts.empty() ? topPadding() : paragraph(d->count() - 1).blockBottom();
    return blocksEnd + bottomPadding();
}

std::optional<double> PrompterLayoutModel::maxScrollOffset(double viewportHeight) const
{
    const auto height = contentHeight();
    if (!height)
        return std::nullopt;
    // Content shorter than the viewport cannot scroll, which gives 0 rather than a negative
    // offset.
    return std::max(0.0, *height - viewportHeight);
}

// The scroll offset that puts a content height on the reading line: for height 900 in a view 1001
// tall with the line at 0.5 it is 400. It is not limited, and comes out negative near the top.
double PrompterLayoutModel::revealOffset(double contentY) const
{
    return contentY - d->geometry.readingLine * (d->geometry.viewSize.height() - 1);
}

std::optional<QList<int>> PrompterLayoutModel::linesOf(int paragraph) const
{
    if (!isLaidOut(paragraph))
        return std::nullopt;
    const ParagraphLayout &layout = d->layouts[std::size_t(paragraph)];
    // The result is indexed by word, so it is given only when there is one line number per word.
    if (layout.wordLines.isEmpty() || layout.wordLines.size() != d->wordsOf(paragraph).size())
        return std::nullopt;
    return layout.wordLines;
}

std::pair<int, int> PrompterLayoutModel::lineWords(const QList<int> &lines, int word)
{
    if (lines.isEmpty())
        return {0, 0};
    const int i = std::clamp(word, 0, int(lines.size()) - 1);
    const int line = lines[i];
    int first = i;
    while (first > 0 && lines[first - 1] == line)
        --first;
    int last = i;
    while (last + 1 < lines.size() && lines[last + 1] == line)
        ++last;
    return {first, last};
}

double PrompterLayoutModel::fractionAt(int paragraph, double x) const
{
    const int n = paragraph >= 0 && paragraph < paragraphCount() ? int(d->wordsOf(paragraph).size()) : 0;
    if (n == 0)
        return 0;
    if (x >= n)
        return 1;
    const auto lines = linesOf(paragraph);
    // Before the layout is there, the words are spread evenly over the height: 1.5 of 4 words
    // would be 0.375.
    if (!lines)
        return std::max(x, 0.0) / n;
    const QList<double> &tops = d->layouts[std::size_t(paragraph)].lineTops;
    const int w = std::clamp(int(std::floor(x)), 0, n - 1);
    const int line = (*lines)[w];
    const auto [a, b] = lineWords(*lines, w);
    return tops[line] + (x - a) / (b - a + 1) * (tops[line + 1] - tops[line]);
}

// The way back from `fractionAt`: with the same lines, 0.25 lies halfway down the first line of
// three words and gives 1.5.
double PrompterLayoutModel::wordAt(int paragraph, double fraction) const
{
    const int n = paragraph >= 0 && paragraph < paragraphCount() ? int(d->wordsOf(paragraph).size()) : 0;
    if (n == 0)
        return 0;
    const double y = std::clamp(fraction, 0.0, 1.0);
    const auto lines = linesOf(paragraph);
    if (!lines)
        return y * n;
    const QList<double> &tops = d->layouts[std::size_t(paragraph)].lineTops;
    const int lineCount = int(tops.size()) - 1;
    // Takes the last line that starts at or above the height; where tops are equal, the later line
    // wins.
    int line = 0;
    for (int l = 0; l < lineCount; ++l) {
        if (tops[l] <= y)
            line = l;
    }
    const double span = tops[line + 1] - tops[line];
    // Lines squeezed to no height count from their start, which avoids dividing by 0.
    const double t = span > 0 ? std::clamp((y - tops[line]) / span, 0.0, 1.0) : 0.0;
    // The words of the line: those of its first word, or of the last word on
    // an earlier line when none is on it.
    int anchor = -1;
    for (int i = 0; i < n; ++i) {
        if ((*lines)[i] == line) {
            anchor = i;
            break;
        }
        if ((*lines)[i] < line)
            anchor = i;
    }
    anchor = std::clamp(anchor, 0, n - 1);
    const auto [a, b] = lineWords(*lines, anchor);
    // The end of a line is one past its last word, so a fraction of 1 gives the number of words.
    return std::clamp(a + t * (b - a + 1), 0.0, double(n));
}

// The paragraphs meeting the band, from the first to one past the last. Blocks that merely touch
// its edges are left out: with tops 100, 300, 600 and 800, the band from 300 to 600 gives 1 and 2,
// so paragraph 1 alone. Estimated heights count too, so the answer can change as layout goes on.
std::pair<int, int> PrompterLayoutModel::visibleParagraphs(double top, double bottom) const
{
    const int n = d->count();
    d->ensureTops(n);
    const std::vector<double> &tops = d->tops;
    // Block p spans tops[p] to tops[p + 1].
    const auto bottoms = tops.cbegin() + 1;
    const int first = int(std::partition_point(bottoms, tops.cend(), [top](double b) { return b <= top; })
                          - bottoms);
    const auto from = tops.cbegin() + first;
    const int last = int(std::partition_point(from, tops.cbegin() + n,
                                              [bottom](double t) { return t < bottom; })
                         - tops.cbegin());
    return {first, std::max(first, last)};
}

QString PrompterLayoutModel::readerLabel(qint64 reader) const
{
    return d->readerLabel(reader);
}

} // namespace kestrovale
