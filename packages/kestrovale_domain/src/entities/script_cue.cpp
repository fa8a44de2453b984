/*
 * Reads and writes the marker lines that can stand at the head of a paragraph and set its reader,
 * hint, time anchor or optional flag. A whole text is first split at blank lines, and each piece
 * then has its leading markers taken off until ordinary text begins. emit() goes the other way and
 * puts one marker on each line above the text.
 */
#include "kestrovale/domain/script_cue.h"

#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/white_space.h"

namespace kestrovale {
namespace {

const QString kMarker = QStringLiteral("##>");

// What one marker line carries; exactly one of the first four is set.
struct MarkerPrefix {
    std::optional<qint64> reader;
    std::optional<QString> hint;
    bool optional = false;
    std::optional<std::chrono::seconds> anchor;
    QString rest;
};

const EcmaRegex &hintPattern()
{
    static const EcmaRegex pattern(u"^##>\"([^\"]*)\"[ \\t]*(.*)$");
    return pattern;
}
const EcmaRegex &readerPattern()
{
    static const EcmaRegex pattern(u"^##>(\\d+)[ \\t]*(.*)$");
    return pattern;
}
const EcmaRegex &optionalPattern()
{
    static const EcmaRegex pattern(u"^##>\\?[ \\t]*(.*)$");
    return pattern;
}
const EcmaRegex &anchorPattern()
{
    // Minutes take one or two digits and seconds exactly two, from 00 to 59, so 2:30 is read and
    // 2:75 is left as text.
    static const EcmaRegex pattern(u"^##>@(\\d{1,2}):([0-5]\\d)[ \\t]*(.*)$");
    return pattern;
}

std::optional<MarkerPrefix> matchPrefix(const QString &line)
{
    if (!line.startsWith(kMarker))
        return std::nullopt;
    MarkerPrefix prefix;
    // The character after the marker differs in each of the four patterns, so no line fits two of
    // them and the order of these tests does not change the result.
    if (const auto m = hintPattern().match(line)) {
        prefix.hint = m->captured(1);
        prefix.rest = m->captured(2);
        return prefix;
    }
    if (const auto m = readerPattern().match(line)) {
        bool ok = false;
        const qint64 reader = m->capturedView(1).toLongLong(&ok);
        // A number too large for 64 bits keeps the line as text rather
        // than inventing a reader.
        if (!ok)
            return std::nullopt;
        prefix.reader = reader;
        prefix.rest = m->captured(2);
        return prefix;
    }
    if (const auto m = optionalPattern().match(line)) {
        prefix.optional = true;
        prefix.rest = m->captured(1);
        return prefix;
    }
    if (const auto m = anchorPattern().match(line)) {
        const int minutes = m->capturedView(1).toInt();
        const int seconds = m->capturedView(2).toInt();
        // For a line with @2:30 after the marker and then Hello, the anchor is 150 seconds and the
        // rest is Hello.
        prefix.anchor = std::chrono::seconds(minutes * 60 + seconds);
        prefix.rest = m->captured(3);
        return prefix;
    }
    // A line that begins like a marker but fits none of the patterns counts as text.
    return std::nullopt;
}

// A blank line here is one of spaces and tabs only; other white space, a
// no-break space for one, makes the line count as content.
bool isBlankLine(QStringView line)
{
    for (const QChar c : line) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

} // namespace

QList<QString> ScriptParagraph::splitRaw(const QString &raw)
{
    QString text = raw;
    // With all line ends turned into "\n" first, the loop below has one separator to look for.
    if (text.contains(u'\r')) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
    }
    QList<QString> paragraphs;
    const qsizetype size = text.size();
    qsizetype paragraphStart = -1;
    qsizetype paragraphEnd = -1;
    auto closeParagraph = [&] {
        if (paragraphStart >= 0) {
            const QStringView trimmed = trimTextView(QStringView(text).sliced(paragraphStart,
                                                                              paragraphEnd - paragraphStart));
            // A paragraph of no-break spaces gets this far, since its lines are not blank by
            // isBlankLine(), but trimming leaves nothing of it.
            if (!trimmed.isEmpty())
                paragraphs.append(trimmed.toString());
        }
        paragraphStart = -1;
    };
    qsizetype lineStart = 0;
    // Running up to size itself gives an empty text, or one that ends in a line feed, its last
    // empty line. The step past lineEnd then ends the loop.
    while (lineStart <= size) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = size; // the end of the text closes the last line
        const QStringView line = QStringView(text).sliced(lineStart, lineEnd - lineStart);
        if (isBlankLine(line)) {
            closeParagraph();
        } else {
            if (paragraphStart < 0)
                paragraphStart = lineStart;
            // Moves along with each line of content, so blank lines after the paragraph stay
            // outside it.
            paragraphEnd = lineEnd;
        }
        lineStart = lineEnd + 1;
    }
    closeParagraph();
    return paragraphs;
}

ScriptParagraph ScriptParagraph::parse(const QString &rawParagraph)
{
    ScriptParagraph paragraph;
    paragraph.raw = rawParagraph;
    // Markers count only from the very first character, so any other paragraph is all text and
    // needs no split into lines.
    if (!rawParagraph.startsWith(kMarker)) {
        QString text = rawParagraph;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        paragraph.text = trimText(text);
        return paragraph;
    }

    // Lines split at "\r?\n"; a lone carriage return stays inside its line.
    QList<QString> lines;
    qsizetype start = 0;
    while (true) {
        const qsizetype feed = rawParagraph.indexOf(u'\n', start);
        if (feed < 0) {
            lines.append(rawParagraph.sliced(start));
            break;
        }
        qsizetype end = feed;
        if (end > start && rawParagraph[end - 1] == u'\r')
            --end;
        lines.append(rawParagraph.sliced(start, end - start));
        start = feed + 1;
    }

    QList<QString> textLines;
    qsizetype next = 0;
    // The first value of each kind wins: a line for reader 1 followed by one for reader 2 gives
    // reader 1. Text after a marker on its line ends the markers, so later lines are kept as text
    // even if they look like markers.
    for (; next < lines.size(); ++next) {
        const std::optional<MarkerPrefix> prefix = matchPrefix(lines[next]);
        if (!prefix)
            break;
        if (!paragraph.reader)
            paragraph.reader = prefix->reader;
        if (!paragraph.hint)
            paragraph.hint = prefix->hint;
        if (!paragraph.anchor)
            paragraph.anchor = prefix->anchor;
        paragraph.optional = paragraph.optional || prefix->optional;
        if (!isBlankText(prefix->rest)) {
            textLines.append(prefix->rest);
            // This line's text is already stored; without the step the loop below would add the
            // whole line again, marker included.
            ++next;
            break;
        }
    }
    for (; next < lines.size(); ++next)
        textLines.append(lines[next]);
    paragraph.text = trimText(textLines.join(u'\n'));
    return paragraph;
}

QList<ScriptParagraph> ScriptParagraph::parseAll(const QString &raw)
{
    QList<ScriptParagraph> paragraphs;
    const QList<QString> pieces = splitRaw(raw);
    paragraphs.reserve(pieces.size());
    for (const QString &piece : pieces)
        paragraphs.append(parse(piece));
    return paragraphs;
}

// Parts that are absent or blank after trimming add no line, so with nothing to write the result
// is an empty string.
QString ScriptParagraph::emit(const QString &spokenText, std::optional<qint64> reader,
                              const std::optional<QString> &hint, bool optional,
                              std::optional<std::chrono::seconds> anchor)
{
    QList<QString> lines;
    if (reader)
        lines.append(kMarker + QString::number(*reader));
    if (hint) {
        const QString trimmedHint = trimText(*hint);
        if (!trimmedHint.isEmpty())
            lines.append(kMarker + u'"' + trimmedHint + u'"');
    }
    if (anchor)
        lines.append(kMarker + u'@' + formatAnchor(*anchor));
    if (optional)
        lines.append(kMarker + u'?');
    const QString text = trimText(spokenText);
    if (!text.isEmpty())
        lines.append(text);
    return lines.join(u'\n');
}

QString ScriptParagraph::formatAnchor(std::chrono::seconds anchor)
{
    const qint64 total = anchor.count();
    const qint64 seconds = total % 60;
    // Only the seconds are padded: 65 seconds become 1:05.
    return QString::number(total / 60) + u':' + (seconds < 10 ? QStringLiteral("0") : QString())
        + QString::number(seconds);
}

} // namespace kestrovale
