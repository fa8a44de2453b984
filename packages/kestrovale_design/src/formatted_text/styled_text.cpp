#include "formatted_text_controller_p.h"

#include "format_runs.h"

#include <QFont>

#include <algorithm>
#include <array>
#include <vector>

namespace kestrovale {
namespace {

QTextLayout::FormatRange piece(qsizetype start, qsizetype end, const QTextCharFormat &format)
{
    return QTextLayout::FormatRange{int(start), int(end - start), format};
}

QTextCharFormat underlined(QTextCharFormat format)
{
    format.setFontUnderline(true);
    return format;
}

// What a plain field shows: the text in its style, the composing range underlined.
QList<QTextLayout::FormatRange> plainSpan(qsizetype length, const QTextCharFormat &style,
                                          std::optional<TextSpan> composing)
{
    QList<QTextLayout::FormatRange> pieces;
    if (!composing) {
        if (length > 0)
            pieces.append(piece(0, length, style));
        return pieces;
    }
    if (composing->start > 0)
        pieces.append(piece(0, composing->start, style));
    pieces.append(piece(composing->start, composing->end, underlined(style)));
    if (composing->end < length)
        pieces.append(piece(composing->end, length, style));
    return pieces;
}

// Letter spacing set as a percentage cannot take a width added to it; the
// room for a bracket then starts from no extra spacing.
qreal absoluteLetterSpacing(const QTextCharFormat &style)
{
    if (!style.hasProperty(QTextFormat::FontLetterSpacing)
        || style.fontLetterSpacingType() != QFont::AbsoluteSpacing)
        return 0;
    return style.fontLetterSpacing();
}

} // namespace

QList<TextSpan> FormattedTextController::notes() const
{
    QList<TextSpan> notes;
    for (const FormatRun &run : std::as_const(d->runs)) {
        if (!(run.style.bits & kNoteBit))
            continue;
        if (!notes.isEmpty() && notes.last().end == run.start)
            notes.last().end = run.end;
        else
            notes.append({run.start, run.end});
    }
    return notes;
}

QTextCharFormat FormattedTextController::noteStyle(const QTextCharFormat &style) const
{
    QTextCharFormat note = style;
    note.setFontItalic(true);
    if (d->noteColor)
        note.setForeground(*d->noteColor);
    return note;
}

QList<QTextLayout::FormatRange> FormattedTextController::buildTextSpan(qreal textScale,
                                                                       const QTextCharFormat &style,
                                                                       bool withComposing) const
{
    const QString &text = d->value.text;
    const qsizetype length = text.size();
    const TextRange composing = d->value.composing;
    std::optional<TextSpan> shownComposing;
    if (withComposing && composing.isValid() && !composing.isCollapsed()) {
        const qsizetype start = std::min({composing.start, composing.end, length});
        const qsizetype end = std::min(std::max(composing.start, composing.end), length);
        if (start < end)
            shownComposing = TextSpan{start, end};
    }
    if (!d->formatting || d->runs.isEmpty())
        return plainSpan(length, style, shownComposing);

    const qreal bracket = bracketWidth(noteStyle(style), textScale);

    // The character before a note (unless a line feed) and a note's last
    // character make room for the brackets the field paints.
    std::vector<qsizetype> spaced;
    for (const TextSpan &note : notes()) {
        if (note.start > 0 && text[note.start - 1] != u'\n')
            spaced.push_back(note.start - 1);
        spaced.push_back(note.end - 1);
    }
    std::sort(spaced.begin(), spaced.end());

    std::vector<qsizetype> cuts{0, length};
    cuts.reserve(size_t(d->runs.size()) * 2 + spaced.size() * 2 + 4);
    for (const FormatRun &run : std::as_const(d->runs)) {
        cuts.push_back(run.start);
        cuts.push_back(run.end);
    }
    for (const qsizetype offset : spaced) {
        cuts.push_back(offset);
        cuts.push_back(offset + 1);
    }
    if (shownComposing) {
        cuts.push_back(shownComposing->start);
        cuts.push_back(shownComposing->end);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    cuts.erase(std::remove_if(cuts.begin(), cuts.end(),
                              [length](qsizetype cut) { return cut < 0 || cut > length; }),
               cuts.end());

    const qreal spacing = absoluteLetterSpacing(style);
    QList<QTextLayout::FormatRange> pieces;
    pieces.reserve(qsizetype(cuts.size()));
    std::array<std::optional<QTextCharFormat>, 32> looks;
    auto run = d->runs.cbegin();
    auto nextSpaced = spaced.cbegin();
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const qsizetype x = cuts[i];
        const qsizetype y = cuts[i + 1];
        while (run != d->runs.cend() && run->end <= x)
            ++run;
        const int bits = run != d->runs.cend() && run->start <= x ? run->style.bits : 0;
        while (nextSpaced != spaced.cend() && *nextSpaced < x)
            ++nextSpaced;
        const bool isSpaced = y == x + 1 && nextSpaced != spaced.cend() && *nextSpaced == x;
        const bool isUnderlined = shownComposing && shownComposing->start <= x && y <= shownComposing->end;
        if (bits == 0 && !isSpaced && !isUnderlined) {
            pieces.append(piece(x, y, style));
            continue;
        }
        // Thousands of pieces share a handful of looks: build each look once
        // and let the pieces share it.
        const int look = (bits & 7) | (isSpaced ? 8 : 0) | (isUnderlined ? 16 : 0);
        std::optional<QTextCharFormat> &format = looks[size_t(look)];
        if (!format) {
            format = style;
            const bool isNote = bits & kNoteBit;
            if (isNote && d->noteColor)
                format->setForeground(*d->noteColor);
            if ((bits & kBoldBit) && !isNote)
                format->setFontWeight(QFont::Bold);
            if (isNote || (bits & kItalicBit))
                format->setFontItalic(true);
            if (isSpaced) {
                format->setFontLetterSpacingType(QFont::AbsoluteSpacing);
                format->setFontLetterSpacing(spacing + bracket);
            }
            if (isUnderlined)
                format->setFontUnderline(true);
        }
        pieces.append(piece(x, y, *format));
    }
    return pieces;
}

} // namespace kestrovale
