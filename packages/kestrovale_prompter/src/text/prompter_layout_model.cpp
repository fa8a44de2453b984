#include "kestrovale/prompter/prompter_layout_model.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/prompter/reading_modes.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrovale {

namespace {

constexpr double pillGapFactor = 0.35;   // between two pills
constexpr double pillsBelowFactor = 0.5; // between the pills and the words

// In the layout's text a line break is U+2028: QTextLayout breaks the line
// there, and it is one unit wide like the "\n" it stands for.
constexpr QChar lineBreak(QChar::LineSeparator);

QTextCharFormat weightFormat(int weight, bool italic = false)
{
    QTextCharFormat format;
    format.setFontWeight(weight);
    if (italic)
        format.setFontItalic(true);
    return format;
}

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
    if (word.pieces.isEmpty()) {
        if (mode == ReadingMode::bionic) {
            const int cut = ReadingModes::bionicCut(int(word.text.size()));
            addRange(ranges, start, cut, weightFormat(heavy));
            addRange(ranges, start + cut, int(word.text.size()) - cut, weightFormat(light));
        }
        return;
    }
    const bool cutting = mode == ReadingMode::bionic
        && std::none_of(word.pieces.cbegin(), word.pieces.cend(), [](const DisplayPiece &piece) {
                             return (piece.bits & (TextBits::bold | TextBits::note)) != 0;
                         });
    const int cut = cutting ? ReadingModes::bionicCut(int(word.text.size())) : 0;
    int at = start; // in the layout's text
    int k = 0;      // characters of the word before the piece
    for (const DisplayPiece &piece : word.pieces) {
        const int length = int(piece.text.size());
        if (piece.bits & TextBits::note) {
            const int drawn = length + (piece.opensNote ? 1 : 0) + (piece.closesNote ? 1 : 0);
            addRange(ranges, at, drawn, weightFormat(500, true));
            at += drawn;
        } else {
            const bool italic = (piece.bits & TextBits::italic) != 0;
            if (cutting) {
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

double ParagraphLayout::blockBottom() const
{
    return textTop() + textHeight + PrompterLayoutModel::paragraphSpacing;
}

ParagraphLayout::ParagraphLayout() = default;
ParagraphLayout::ParagraphLayout(ParagraphLayout &&) noexcept = default;
ParagraphLayout &ParagraphLayout::operator=(ParagraphLayout &&) noexcept = default;
ParagraphLayout::~ParagraphLayout() = default;

QRgb readerPillColor(qint64 reader)
{
    static constexpr QRgb colors[] = {0xFFFF375F, 0xFF0A84FF, 0xFF30D158, 0xFFBF5AF2};
    const qint64 place = ((reader - 1) % 4 + 4) % 4;
    return colors[place];
}

struct PrompterLayoutModel::Private {
    std::shared_ptr<const TokenizedScript> script;
    PrompterTextStyle style;
    PrompterLayoutGeometry geometry;
    PrompterReaderNames names;
    QList<QList<DisplayWord>> words;
    QList<int> sentenceStarts;
    std::vector<ParagraphLayout> layouts; // the laid-out prefix
    quint64 generation = 0;

    void dropLayout()
    {
        layouts.clear();
        ++generation;
    }

    double baseFontSize() const
    {
        const QSizeF size = geometry.viewSize;
        return std::min(size.width(), size.height()) >= style.largeTextFrom ? 46.0 : 34.0;
    }
    double fontSize() const { return baseFontSize() * style.fontScale; }
    double scaledFontSize() const { return fontSize() * style.textScaling; }
    double lineHeight() const { return scaledFontSize() * PrompterLayoutModel::lineHeightFactor; }
    double sectionGap() const
    {
        return std::max(0.0,
                        scaledFontSize() * 1.5 * PrompterLayoutModel::lineHeightFactor
                            - PrompterLayoutModel::paragraphSpacing);
    }
    double pillSize() const { return fontSize() * 0.42; }
    double availableWidth() const
    {
        return std::max(
            0.0, geometry.viewSize.width() - geometry.columnInsets.left() - geometry.columnInsets.right());
    }
    double topPadding() const { return geometry.viewSize.height() * geometry.readingLine; }
    double bottomPadding() const { return geometry.viewSize.height() * (1 - geometry.readingLine); }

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
    const double labelMax = std::max(0.0, maxWidth - 2 * padX - markSize - markGap);

    QFont font = style.font;
    setLogicalPixelSize(font, s * style.textScaling);
    font.setWeight(QFont::Bold);
    const double lineHeight = s * style.textScaling * 1.1;
    const QFontMetricsF metrics(font);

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
    double labelWidth = 0;
    for (int i = 0; i < layout->lineCount(); ++i)
        labelWidth = std::max(labelWidth, layout->lineAt(i).naturalTextWidth());
    const double labelHeight = std::max(1, layout->lineCount()) * lineHeight;
    const double rowHeight = std::max(markSize, labelHeight);
    const double width = std::min(maxWidth, 2 * padX + markSize + markGap + labelWidth);
    pill.rect = QRectF(0, 0, width, rowHeight + 2 * padY);
    pill.markRect = QRectF(padX, padY + (rowHeight - markSize) / 2, markSize, markSize);
    pill.labelPosition = QPointF(padX + markSize + markGap, padY + (rowHeight - labelHeight) / 2);
    pill.labelLayout = std::move(layout);
    return pill;
}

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
        const QPointF shift = first.rect.width() + gap + second.rect.width() <= width
            ? QPointF(first.rect.width() + gap, 0)
            : QPointF(0, first.rect.height() + gap);
        second.rect.translate(shift);
        second.markRect.translate(shift);
        second.labelPosition += shift;
        height = std::max(first.rect.bottom(), second.rect.bottom());
    }
    layout.pillsHeight = height + s * pillsBelowFactor;
}

ParagraphLayout PrompterLayoutModel::Private::layOutParagraph(int index, double blockTop) const
{
    const TokenizedScript::Paragraph &source = script->paragraphs()[index];
    const QList<DisplayWord> &paragraphWords = words[index];
    ParagraphLayout layout;
    layout.index = index;
    layout.blockTop = blockTop;
    layout.optional = source.optional;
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
                top = layout.textHeight > 0 ? std::min(1.0, boxTops.value(line) / layout.textHeight) : 0;
                if (top <= layout.lineTops.last())
                    top = layout.lineTops.last();
            }
            layout.lineTops.append(top);
        }
        layout.wordLines.append(int(layout.lineTops.size()) - 1);
        previousLine = line;
    }
    layout.lineTops.append(1.0);
    return layout;
}

void PrompterLayoutModel::Private::layOutThrough(int paragraph)
{
    if (!script)
        return;
    const int last = std::min<int>(paragraph, int(script->paragraphs().size()) - 1);
    layouts.reserve(script->paragraphs().size());
    while (int(layouts.size()) <= last) {
        const double top = layouts.empty() ? topPadding() : layouts.back().blockBottom();
        layouts.push_back(layOutParagraph(int(layouts.size()), top));
    }
}

PrompterLayoutModel::PrompterLayoutModel() : d(std::make_unique<Private>()) {}
PrompterLayoutModel::~PrompterLayoutModel() = default;

void PrompterLayoutModel::setScript(std::shared_ptr<const TokenizedScript> script)
{
    if (script == d->script)
        return;
    d->script = std::move(script);
    d->words.clear();
    if (d->script) {
        d->words.reserve(d->script->paragraphs().size());
        for (const TokenizedScript::Paragraph &paragraph : d->script->paragraphs())
            d->words.append(displayWordsOf(paragraph));
    }
    d->sentenceStarts = sentenceStartsOf(d->words);
    d->dropLayout();
}

const std::shared_ptr<const TokenizedScript> &PrompterLayoutModel::scriptPointer() const
{
    return d->script;
}

const TokenizedScript &PrompterLayoutModel::script() const
{
    static const TokenizedScript empty;
    return d->script ? *d->script : empty;
}

void PrompterLayoutModel::setStyle(const PrompterTextStyle &style)
{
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
    const double oldWidth = d->availableWidth();
    const double oldBase = d->baseFontSize();
    const double oldTop = d->topPadding();
    d->geometry = geometry;
    if (d->availableWidth() != oldWidth || d->baseFontSize() != oldBase) {
        d->dropLayout();
        return;
    }
    const double shift = d->topPadding() - oldTop;
    if (shift != 0) {
        for (ParagraphLayout &layout : d->layouts)
            layout.blockTop += shift;
    }
}

const PrompterLayoutGeometry &PrompterLayoutModel::geometry() const
{
    return d->geometry;
}

void PrompterLayoutModel::setReaderNames(PrompterReaderNames names)
{
    d->names = std::move(names);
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
    return d->words[paragraph];
}

const QList<QList<DisplayWord>> &PrompterLayoutModel::paragraphWords() const
{
    return d->words;
}

const QList<int> &PrompterLayoutModel::sentenceStarts() const
{
    return d->sentenceStarts;
}

int PrompterLayoutModel::paragraphOfToken(int token) const
{
    const QList<ScriptToken> &tokens = script().tokens();
    if (tokens.isEmpty())
        return 0;
    return tokens[std::clamp(token, 0, int(tokens.size()) - 1)].paragraph;
}

std::optional<int> PrompterLayoutModel::wordOfToken(int paragraph, int token) const
{
    if (paragraph < 0 || paragraph >= paragraphCount())
        return std::nullopt;
    const QList<DisplayWord> &paragraphWords = d->words[paragraph];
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

void PrompterLayoutModel::layOutThrough(int paragraph)
{
    d->layOutThrough(paragraph);
}

bool PrompterLayoutModel::layOutMore(int count)
{
    d->layOutThrough(laidOutCount() + count - 1);
    return !isFullyLaidOut();
}

int PrompterLayoutModel::laidOutCount() const
{
    return int(d->layouts.size());
}

bool PrompterLayoutModel::isLaidOut(int paragraph) const
{
    return paragraph >= 0 && paragraph < laidOutCount();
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
    return d->layouts[std::size_t(paragraph)];
}

std::optional<double> PrompterLayoutModel::textTop(int paragraph) const
{
    if (!isLaidOut(paragraph))
        return std::nullopt;
    return d->layouts[std::size_t(paragraph)].textTop();
}

std::optional<double> PrompterLayoutModel::endMarkTop() const
{
    if (!isFullyLaidOut())
        return std::nullopt;
    if (d->layouts.empty())
        return topPadding();
    const ParagraphLayout &last = d->layouts.back();
    return last.textTop() + last.textHeight;
}

std::optional<double> PrompterLayoutModel::contentHeight() const
{
    if (!isFullyLaidOut())
        return std::nullopt;
    const double blocksEnd = d->layouts.empty() ? topPadding() : d->layouts.back().blockBottom();
    return blocksEnd + bottomPadding();
}

std::optional<double> PrompterLayoutModel::maxScrollOffset(double viewportHeight) const
{
    const auto height = contentHeight();
    if (!height)
        return std::nullopt;
    return std::max(0.0, *height - viewportHeight);
}

double PrompterLayoutModel::revealOffset(double contentY) const
{
    return contentY - d->geometry.readingLine * (d->geometry.viewSize.height() - 1);
}

std::optional<QList<int>> PrompterLayoutModel::linesOf(int paragraph) const
{
    if (!isLaidOut(paragraph))
        return std::nullopt;
    const ParagraphLayout &layout = d->layouts[std::size_t(paragraph)];
    if (layout.wordLines.isEmpty() || layout.wordLines.size() != d->words[paragraph].size())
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
    const int n = paragraph >= 0 && paragraph < paragraphCount() ? int(d->words[paragraph].size()) : 0;
    if (n == 0)
        return 0;
    if (x >= n)
        return 1;
    const auto lines = linesOf(paragraph);
    if (!lines)
        return std::max(x, 0.0) / n;
    const QList<double> &tops = d->layouts[std::size_t(paragraph)].lineTops;
    const int w = std::clamp(int(std::floor(x)), 0, n - 1);
    const int line = (*lines)[w];
    const auto [a, b] = lineWords(*lines, w);
    return tops[line] + (x - a) / (b - a + 1) * (tops[line + 1] - tops[line]);
}

double PrompterLayoutModel::wordAt(int paragraph, double fraction) const
{
    const int n = paragraph >= 0 && paragraph < paragraphCount() ? int(d->words[paragraph].size()) : 0;
    if (n == 0)
        return 0;
    const double y = std::clamp(fraction, 0.0, 1.0);
    const auto lines = linesOf(paragraph);
    if (!lines)
        return y * n;
    const QList<double> &tops = d->layouts[std::size_t(paragraph)].lineTops;
    const int lineCount = int(tops.size()) - 1;
    int line = 0;
    for (int l = 0; l < lineCount; ++l) {
        if (tops[l] <= y)
            line = l;
    }
    const double span = tops[line + 1] - tops[line];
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
    return std::clamp(a + t * (b - a + 1), 0.0, double(n));
}

std::pair<int, int> PrompterLayoutModel::visibleParagraphs(double top, double bottom) const
{
    const auto &layouts = d->layouts;
    const auto first = std::partition_point(
        layouts.cbegin(), layouts.cend(), [top](const ParagraphLayout &p) { return p.blockBottom() <= top; });
    const auto last = std::partition_point(first, layouts.cend(), [bottom](const ParagraphLayout &p) {
        return p.blockTop < bottom;
    });
    return {int(first - layouts.cbegin()), int(last - layouts.cbegin())};
}

QString PrompterLayoutModel::readerLabel(qint64 reader) const
{
    return d->readerLabel(reader);
}

} // namespace kestrovale
