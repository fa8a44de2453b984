/*
 * Relates offsets in a script's text to its paragraphs and counts its spoken words. separatorEnd
 * recognises the gap between paragraphs, and paragraphSpans trims the pieces between such gaps
 * into spans. mapTextOffset uses those spans to carry an offset from one text to another, while
 * paragraphIndexAt and spokenWordCount rely on ScriptParagraph for the splitting.
 */
#include "kestrovale/dictation/dictation_paragraphs.h"

#include "code_points.h"
#include "kestrovale/dictation/dictation_characters.h"
#include "kestrovale/domain/script_cue.h"

#include <algorithm>

namespace kestrovale {

using namespace dictation_detail;

namespace {

/// A line feed, spaces and tabs, a line feed, then any white space.
bool endsAfterBlankLine(QStringView text)
{
    qsizetype i = skipBackward(text, text.size(), isDictationSpace);
    // The run of white space at the end must hold a line feed, spaces and
    // tabs, and a line feed; look for that pair anywhere inside it.
    const QStringView trailing = text.sliced(i);
    for (qsizetype at = 0; at < trailing.size(); ++at) {
        if (trailing[at] != u'\n')
            continue;
        const qsizetype next = skipForward(trailing, at + 1, isSpaceOrTab);
        if (next < trailing.size() && trailing[next] == u'\n')
            return true;
    }
    return false;
}

/// The length of a line break at `at` ("\r\n" counts as one), or 0.
qsizetype lineBreakAt(QStringView text, qsizetype at)
{
    if (at >= text.size())
        return 0;
    if (text[at] == u'\r')
        return at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
    return text[at] == u'\n' ? 1 : 0;
}

/// The end of a paragraph separator starting at `at` (a line break and at
/// least one blank line), or `at` when none starts there.
qsizetype separatorEnd(QStringView text, qsizetype at)
{
    // In "a\n \nb" with at 1, the break and the space lead to 3, the second break leads to 4, and
    // 4 is returned. In "a\nb" no further break follows, so 1 comes back.
    qsizetype breakLength = lineBreakAt(text, at);
    if (breakLength == 0)
        return at;
    qsizetype i = skipForward(text, at + breakLength, isSpaceOrTab);
    int further = 0;
    while ((breakLength = lineBreakAt(text, i)) > 0) {
        i = skipForward(text, i + breakLength, isSpaceOrTab);
        ++further;
    }
    return further > 0 ? i : at;
}

} // namespace

qsizetype paragraphIndexAt(const QString &text, qsizetype offset)
{
    QString prefix = text.first(std::clamp<qsizetype>(offset, 0, text.size()));
    // The blank line check looks for line feeds alone, so the other line breaks are turned into
    // them first.
    prefix.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const qsizetype count = ScriptParagraph::splitRaw(prefix).size();
    // With a count of 1, a prefix that ends inside the first paragraph gives 0; one that ends
    // after its blank line gives 1, the paragraph about to begin.
    qsizetype index = endsAfterBlankLine(prefix) ? count : count - 1;
    // Blank lines at the end of the text would otherwise point past the last paragraph. A text
    // without paragraphs gives -1 here and 0 below.
    index = std::min(index, ScriptParagraph::splitRaw(text).size() - 1);
    return std::max<qsizetype>(index, 0);
}

qsizetype spokenWordCount(const QString &text)
{
    qsizetype words = 0;
    for (const ScriptParagraph &paragraph : ScriptParagraph::parseAll(text)) {
        const QStringView spoken = paragraph.text;
        qsizetype i = 0;
        while (i < spoken.size()) {
            i = skipForward(spoken, i, isDictationSpace);
            if (i == spoken.size())
                break;
            // A word is a run without white space, so "well - yes" counts as 3.
            ++words;
            i = skipForward(spoken, i, [](char32_t c) { return !isDictationSpace(c); });
        }
    }
    return words;
}

QList<TextSpan> paragraphSpans(QStringView text)
{
    QList<TextSpan> spans;
    const auto addPiece = [&](qsizetype start, qsizetype end) {
        // Cut off at end, so that a blank piece cannot reach into the next one; first then is not
        // below last, and the piece is dropped.
        const qsizetype first = skipForward(text.first(end), start, isDictationSpace);
        const qsizetype last = skipBackward(text, end, isDictationSpace);
        if (first < last)
            spans.append(TextSpan{first, last});
    };
    qsizetype pieceStart = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype end = separatorEnd(text, i);
        if (end > i) {
            addPiece(pieceStart, i);
            pieceStart = i = end;
        } else {
            ++i;
        }
    }
    addPiece(pieceStart, text.size());
    return spans;
}

// Tries the unchanged beginning, then the unchanged end, then the paragraphs. From "one two" to
// "one big two", offset 5 lies past the common "one " but within the common "two", so it becomes
// 11 - (7 - 5) = 9, still on the "w".
qsizetype mapTextOffset(QStringView from, qsizetype offset, QStringView to)
{
    offset = std::clamp<qsizetype>(offset, 0, from.size());
    if (from == to)
        return offset;
    const qsizetype shorter = std::min(from.size(), to.size());
    qsizetype prefix = 0;
    while (prefix < shorter && from[prefix] == to[prefix])
        ++prefix;
    if (offset <= prefix)
        return offset;
    qsizetype suffix = 0;
    // Limited to what the prefix left over, so that no character counts for both ends.
    while (suffix < shorter - prefix && from[from.size() - 1 - suffix] == to[to.size() - 1 - suffix])
        ++suffix;
    if (offset >= from.size() - suffix)
        return to.size() - (from.size() - offset);

    // Paragraphs paired by position.
    const QList<TextSpan> fromSpans = paragraphSpans(from);
    const QList<TextSpan> toSpans = paragraphSpans(to);
    for (qsizetype k = 0; k < fromSpans.size(); ++k) {
        if (k >= toSpans.size())
            return to.size();
        const TextSpan &source = fromSpans[k];
        const TextSpan &target = toSpans[k];
        // An offset in the gap before a paragraph lands just behind the previous one, but not past
        // the start of this one.
        if (offset < source.start) {
            const qsizetype previousEnd = k == 0 ? 0 : toSpans[k - 1].end;
            return std::min(previousEnd + 1, target.start);
        }
        if (offset <= source.end)
            return std::min(target.start + (offset - source.start), target.end);
    }
    return to.size();
}

} // namespace kestrovale
