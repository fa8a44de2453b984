/*
 * Keeps one paragraph of the document as body text in a formatting controller, with its markers
 * beside it, and derives the written form and word count on demand. piece() trims what raw() gives
 * and locates the body in it, which DocModel's writeBack uses to place formatting. Cached results
 * are checked against the text, markers or runs they came from, so an edit has nothing to clear.
 */
#include "kestrovale/editor_model/doc_block.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/domain/script.h"

namespace kestrovale {

namespace {

// Values handed on by the controller share their data: a pointer compare
// answers most questions before any unit is read.
bool sameText(const QString &a, const QString &b)
{
    return (a.size() == b.size() && a.constData() == b.constData()) || a == b;
}

bool sameRuns(const QList<FormatRun> &a, const QList<FormatRun> &b)
{
    return (a.size() == b.size() && a.constData() == b.constData()) || a == b;
}

} // namespace

BlockMarkers BlockMarkers::of(const ScriptParagraph &paragraph)
{
    return {.reader = paragraph.reader,
            .hint = paragraph.hint,
            .optional = paragraph.optional,
            .anchor = paragraph.anchor};
}

DocBlock::DocBlock(quint64 serial, bool formatting, const FormattedFragment &body, BlockMarkers markers,
                   std::optional<ScriptParagraph> paragraph)
    : m_serial(serial), m_controller(std::make_unique<FormattedTextController>(formatting, body)),
      m_markers(std::move(markers)), m_paragraph(std::move(paragraph))
{
}

DocBlock::~DocBlock() = default;

QString DocBlock::raw() const
{
    // An untouched paragraph returns its source spelling; one edited and then restored does so
    // too, since contents are compared.
    if (m_paragraph && sameText(text(), m_paragraph->text) && m_markers == BlockMarkers::of(*m_paragraph))
        return m_paragraph->raw;
    return ScriptParagraph::emit(text(), m_markers.reader, m_markers.hint, m_markers.optional,
                                 m_markers.anchor);
}

const WrittenPiece &DocBlock::piece() const
{
    // Handing back the same string storage matters: writeBack compares data pointers to decide
    // where its fingerprint scan resumes.
    if (m_piece && sameText(text(), m_pieceText) && m_markers == m_pieceMarkers)
        return *m_piece;
    WrittenPiece piece{.text = trimText(raw())};
    const QStringView body = trimTextView(text());
    // With a 12-character piece ending in "Hello", the offset is 7 and the length 5.
    if (!body.isEmpty() && QStringView(piece.text).endsWith(body)) {
        piece.bodyOffset = piece.text.size() - body.size();
        piece.bodyLength = body.size();
    }
    // Text "  Hello" gives a lead of 2, which writeBack subtracts to turn body offsets into raw
    // ones.
    while (piece.lead < text().size() && isTrimSpace(text()[piece.lead].unicode()))
        ++piece.lead;
    m_pieceText = text();
    m_pieceMarkers = m_markers;
    m_piece = std::move(piece);
    return *m_piece;
}

qsizetype DocBlock::wordCount() const
{
    const QString &now = text();
    const QList<FormatRun> &runs = m_controller->runs();
    // Runs belong to the key because the count takes formatting into account.
    if (m_words && sameText(now, m_countedText) && sameRuns(runs, m_countedRuns))
        return *m_words;
    std::optional<ParagraphFormat> format;
    if (!runs.isEmpty()) {
        format = ParagraphFormat{};
        for (const FormatRun &run : runs)
            format->runs.append(ParagraphFormatRun{run.style.bits, run.start, run.end});
    }
    m_countedText = now;
    m_countedRuns = runs;
    m_words = Script::spokenWordsIn(now, format);
    return *m_words;
}

BlockState DocBlock::state() const
{
    return {.value = m_controller->value(),
            .runs = m_controller->runs(),
            .sections = m_controller->sections(),
            .history = m_controller->history(),
            .markers = m_markers,
            .opensSection = m_opensSection};
}

void DocBlock::setState(const BlockState &state)
{
    // Markers and section flag come first, so whatever the controller's changed signal sets off
    // reads them already updated.
    m_markers = state.markers;
    m_opensSection = state.opensSection;
    m_controller->setFormatted(state.value, state.runs, state.sections);
    m_controller->setHistory(state.history);
}

} // namespace kestrovale
