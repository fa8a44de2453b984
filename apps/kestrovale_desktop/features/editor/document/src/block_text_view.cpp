/*
 * Lays out and paints block bodies without a widget for each, and answers where their lines,
 * carets and words stand. Nearly everything goes through entryFor, which keeps one laid-out
 * document per block serial and rebuilds it when the text, runs, sections or width differ. When
 * too many documents pile up, the longest unused are dropped while their heights remain, so
 * heights can still be answered without a new layout. One block at a time can show a diff preview
 * instead; it has a document of its own and replaces the body in height and paint, while the line
 * and caret queries keep reading the body.
 */
#include "kestrovale/editor/block_text_view.h"

#include "kestrovale/design/formatted_text/formatted_document.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

// Qt's containers share their data between copies, so an unchanged block is recognised by its
// pointer without reading the contents. The full comparison runs only when the sizes agree but the
// buffers differ.
template <typename List>
bool same(const List &a, const List &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace

// What was last laid out for a block, with copies of the input to tell whether it still applies.
// The width of -1 matches no real width, so a fresh entry holds nothing. `document` may be null
// while `height` is still good.
struct BlockTextView::Entry {
    QString text;
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    qreal width = -1;
    qreal height = 0;
    std::unique_ptr<QTextDocument> document;
    // The value of m_clock at the last entryFor call; the smallest values lose their documents
    // first.
    quint64 used = 0;

    // Tells whether the measurements are current, not whether the document still exists; entryFor
    // tests that separately.
    bool holds(const DocBlock &block, qreal atWidth) const
    {
        const FormattedTextController &c = block.controller();
        return width == atWidth && same(text, c.text()) && same(runs, c.runs())
            && same(sections, c.sections());
    }
};

// The diff shown in place of one block's body. The document is built on first use by previewAt, at
// the width asked for then.
struct BlockTextView::Preview {
    quint64 serial = 0;
    QList<ScriptDiffSpan> spans;
    PreviewLook look;
    qreal width = -1;
    std::unique_ptr<QTextDocument> document;
};

// Defined here, where Entry and Preview are complete types, because the owning pointers need that
// to destroy them.
BlockTextView::BlockTextView() = default;
BlockTextView::~BlockTextView() = default;

void BlockTextView::setStyle(const BodyStyle &style)
{
    if (style.font == m_style.font && style.color == m_style.color)
        return;
    m_style = style;
    // Entry::holds does not compare the style, so entries laid out in the old one would pass as
    // current if they stayed.
    clear();
}

// On return the entry has a document, laid out at `width`. A later call for another block may
// delete that document, so don't keep a pointer to it across calls.
BlockTextView::Entry &BlockTextView::entryFor(const DocBlock &block, qreal width)
{
    std::shared_ptr<Entry> &slot = m_entries[block.serial()];
    if (!slot)
        slot = std::make_shared<Entry>();
    Entry &entry = *slot;
    entry.used = ++m_clock;
    if (entry.document && entry.holds(block, width))
        return entry;
    if (!entry.document)
        entry.document = std::make_unique<QTextDocument>();
    const FormattedTextController &c = block.controller();
    entry.document->setTextWidth(width);
    buildBodyDocument(*entry.document, c, m_style.charFormat());
    entry.text = c.text();
    entry.runs = c.runs();
    entry.sections = c.sections();
    entry.width = width;
    // Asking for the size forces the whole layout, so the line queries below find their lines
    // ready.
    entry.height = entry.document->size().height();

    // Documents cost memory; their heights stay.
    qsizetype holding = 0;
    for (const std::shared_ptr<Entry> &e : std::as_const(m_entries))
        holding += e->document ? 1 : 0;
    // Going down to half the limit spares a sort for each further block. With a limit of 40, the
    // 41st document drops the 21 oldest and leaves 20. The entry being returned has the highest
    // clock value, sorts last and so keeps its document.
    if (holding > keptDocuments) {
        QList<std::shared_ptr<Entry>> held;
        for (const std::shared_ptr<Entry> &e : std::as_const(m_entries)) {
            if (e->document)
                held.append(e);
        }
        std::sort(held.begin(), held.end(), [](const auto &a, const auto &b) { return a->used < b->used; });
        for (qsizetype i = 0; i < held.size() - keptDocuments / 2; ++i)
            held[i]->document.reset();
    }
    return entry;
}

void BlockTextView::setPreview(quint64 serial, const QList<ScriptDiffSpan> &spans, const PreviewLook &look)
{
    // Setting the same preview again keeps its finished layout; any difference starts a new one
    // without a document.
    if (m_preview && m_preview->serial == serial && m_preview->spans == spans && m_preview->look == look)
        return;
    m_preview = std::make_unique<Preview>();
    m_preview->serial = serial;
    m_preview->spans = spans;
    m_preview->look = look;
}

bool BlockTextView::showsPreview(quint64 serial) const
{
    return m_preview && m_preview->serial == serial;
}

void BlockTextView::clearPreview()
{
    m_preview.reset();
}

// Needs a preview to be set; callers check showsPreview first. Another width rebuilds the document
// from the spans.
BlockTextView::Preview &BlockTextView::previewAt(qreal width)
{
    Preview &preview = *m_preview;
    if (preview.document && preview.width == width)
        return preview;
    preview.document = std::make_unique<QTextDocument>();
    QTextDocument &document = *preview.document;
    document.setDefaultFont(m_style.font);
    document.setTextWidth(width);
    // The margin the body documents take (room for a note's brackets), so
    // that the preview's words stand where the body's stood.
    QTextCharFormat note = m_style.charFormat();
    note.setFontItalic(true);
    document.setDocumentMargin(std::max<qreal>(4,
                                               std::ceil(FormattedTextController::bracketWidth(note)) + 2));
    QTextCursor cursor(&document);
    QTextBlockFormat paragraph;
    paragraph.setLineHeight(BodyStyle::lineHeightPercent, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(paragraph);
    for (const ScriptDiffSpan &span : std::as_const(preview.spans)) {
        QTextCharFormat format = m_style.charFormat();
        switch (span.kind) {
        case ScriptDiffKind::equal:
            format.setForeground(preview.look.unchanged);
            break;
        case ScriptDiffKind::removed:
            // The line takes the text's own colour.
            format.setForeground(preview.look.removed);
            format.setFontStrikeOut(true);
            break;
        case ScriptDiffKind::added:
            format.setForeground(preview.look.added);
            format.setFontWeight(600);
            break;
        }
        // Line breaks inside the text start new paragraphs of the same height.
        const QStringList lines = span.text.split(u'\n');
        // A span's first line continues the current paragraph, and only the later ones open a new
        // one. "a\nb" puts "b" in a new paragraph, and a span ending in a break leaves an empty
        // paragraph for the next span to fill.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock(paragraph);
            cursor.insertText(lines[i], format);
        }
    }
    preview.width = width;
    return preview;
}

qreal BlockTextView::height(const DocBlock &block, qreal width)
{
    if (showsPreview(block.serial()))
        return previewAt(width).document->size().height();
    // Tried before entryFor, so that a block whose document was dropped does not get it rebuilt
    // just for its height.
    if (const std::optional<qreal> known = knownHeight(block, width))
        return *known;
    return entryFor(block, width).height;
}

// Never lays anything out: it gives nothing for a previewed block, one not measured yet, or one
// whose content or width has changed since. It does not count as a use of the entry either.
std::optional<qreal> BlockTextView::knownHeight(const DocBlock &block, qreal width) const
{
    if (showsPreview(block.serial()))
        return std::nullopt;
    const auto found = m_entries.constFind(block.serial());
    if (found == m_entries.cend() || !(*found)->holds(block, width))
        return std::nullopt;
    return (*found)->height;
}

void BlockTextView::paint(QPainter &painter, const DocBlock &block, QPointF at, qreal width,
                          const QString &placeholder, const QColor &placeholderColor)
{
    if (showsPreview(block.serial())) {
        painter.save();
        painter.translate(at);
        previewAt(width).document->drawContents(&painter);
        painter.restore();
        return;
    }
    Entry &entry = entryFor(block, width);
    if (block.text().isEmpty() && !placeholder.isEmpty()) {
        // Where and how the text field draws its placeholder.
        const qreal margin = entry.document->documentMargin();
        painter.save();
        painter.setFont(m_style.font);
        painter.setPen(placeholderColor);
        painter.drawText(QRectF(at.x() + margin, at.y() + margin, width - 2 * margin, entry.height),
                         Qt::AlignTop | Qt::TextWordWrap, placeholder);
        painter.restore();
        return;
    }
    painter.save();
    painter.translate(at);
    QAbstractTextDocumentLayout::PaintContext context;
    // The palette's text colour serves the characters whose format sets no colour of its own.
    context.palette.setColor(QPalette::Text, m_style.color);
    entry.document->documentLayout()->draw(&painter, context);
    painter.restore();
    // Takes the position as an argument and therefore comes after restore, when the painter is no
    // longer shifted by it.
    paintNoteBrackets(painter, *entry.document, block.controller(), m_style.charFormat(), at);
}

namespace {

BodyTextLine lineOf(const QTextBlock &block, const QTextLine &line, const QTextDocument &document)
{
    const QRectF box = document.documentLayout()->blockBoundingRect(block);
    // Turns positions within the paragraph into positions in the whole document. In "ab\ncd" the
    // second paragraph starts at 3, so its line spans 3 to 5.
    const qsizetype start = block.position() + line.textStart();
    return {.top = box.top() + line.y(), .height = line.height(), .span = {start, start + line.textLength()}};
}

// The line of the document that holds a character, with its block's place.
struct LineAt {
    QTextLine line;
    QPointF origin;
    int inBlock = 0;
};

LineAt lineAt(const QTextDocument &document, qsizetype offset)
{
    // characterCount includes the closing paragraph mark, so "abc" counts 4 and the last valid
    // offset is 3, the caret after "c". Offsets outside the text move to the nearest end.
    const int at = int(std::clamp<qsizetype>(offset, 0, std::max(0, document.characterCount() - 1)));
    const QTextBlock block = document.findBlock(at);
    // The empty result carries an invalid line, which callers have to test before measuring with
    // it.
    if (!block.isValid() || !block.layout())
        return {};
    const int inBlock = at - block.position();
    return {.line = block.layout()->lineForTextPosition(inBlock),
            .origin = block.layout()->position(),
            .inBlock = inBlock};
}

} // namespace

std::optional<BodyTextLine> BlockTextView::lineOfOffset(const DocBlock &block, qreal width, qsizetype offset)
{
    if (block.text().isEmpty())
        return std::nullopt;
    const QTextDocument &document = *entryFor(block, width).document;
    const int at = int(std::clamp<qsizetype>(offset, 0, document.characterCount() - 1));
    const QTextBlock paragraph = document.findBlock(at);
    const QTextLayout *layout = paragraph.layout();
    if (!paragraph.isValid() || !layout || layout->lineCount() == 0)
        return std::nullopt;
    QTextLine line = layout->lineForTextPosition(at - paragraph.position());
    // When no line claims the position, the paragraph's last line stands in.
    if (!line.isValid())
        line = layout->lineAt(layout->lineCount() - 1);
    return lineOf(paragraph, line, document);
}

// Finds the last line that starts at or above `y`. With tops at 4, 28 and 52, a `y` of 30 gives
// the line at 28; 0 gives the first line, though it starts lower, and 500 the last.
std::optional<BodyTextLine> BlockTextView::lineAtHeight(const DocBlock &block, qreal width, qreal y)
{
    if (block.text().isEmpty())
        return std::nullopt;
    const QTextDocument &document = *entryFor(block, width).document;
    std::optional<BodyTextLine> found;
    for (QTextBlock paragraph = document.begin(); paragraph.isValid(); paragraph = paragraph.next()) {
        const QTextLayout *layout = paragraph.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const BodyTextLine line = lineOf(paragraph, layout->lineAt(i), document);
            if (found && line.top > y)
                return found;
            found = line;
        }
    }
    return found;
}

qreal BlockTextView::caretTop(const DocBlock &block, qreal width, qsizetype offset)
{
    const LineAt found = lineAt(*entryFor(block, width).document, offset);
    return found.line.isValid() ? found.origin.y() + found.line.y() : 0;
}

// Covers a single line: a range running past the line's end is cut there. With a line of 0 to 10,
// a range from 8 to 14 stops at min(10, 8 + 6) = 10.
QRectF BlockTextView::textBox(const DocBlock &block, qreal width, qsizetype start, qsizetype end)
{
    const LineAt found = lineAt(*entryFor(block, width).document, start);
    if (!found.line.isValid())
        return {};
    const QTextLine &line = found.line;
    const int lineEnd = line.textStart() + line.textLength();
    const int stop = std::min<int>(lineEnd, found.inBlock + int(end - start));
    const qreal left = line.cursorToX(found.inBlock);
    const qreal right = line.cursorToX(stop);
    return QRectF(found.origin.x() + left, found.origin.y() + line.y(), right - left,
                  line.ascent() + line.descent());
}

void BlockTextView::forget(quint64 serial)
{
    // Dropping documents never removes an entry, so a removed block's entry stays until this call
    // or clear. A preview on the same serial is left alone.
    m_entries.remove(serial);
}

void BlockTextView::clear()
{
    m_entries.clear();
    // The preview itself stays set; only its layout goes, and previewAt builds it again in the
    // current style.
    if (m_preview)
        m_preview->document.reset();
}

} // namespace kestrovale
