/*
 * Keeps the styling of a text apart from the text itself, as sorted style runs and section starts
 * counted in UTF-16 units, with a fingerprint of the text they belong to. The public constructor
 * puts any input in order, while decode() accepts only strings already in order. Styling is
 * applied only where the fingerprint matches: paragraphsOf() cuts it up by paragraph, and rebase()
 * carries it over to an edited text. The data is shared and not changed once built, so each
 * operation returns either the same format or a new one.
 */
#include "kestrovale/domain/script_format.h"

#include "format_alignment.h"
#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/fnv1a.h"
#include "kestrovale/domain/script_cue.h"

#include <QHashFunctions>

#include <algorithm>

namespace kestrovale {
namespace {

// The range check lets callers ask about the unit before the start or after the end of the text.
bool isHighSurrogateAt(const QString &text, qsizetype i)
{
    return i >= 0 && i < text.size() && text[i].isHighSurrogate();
}
bool isLowSurrogateAt(const QString &text, qsizetype i)
{
    return i >= 0 && i < text.size() && text[i].isLowSurrogate();
}
// True when the offset falls between the two halves of a surrogate pair.
bool splitsPair(const QString &text, qsizetype offset)
{
    // In a text of one letter and one surrogate pair, offset 2 splits the pair while 1 and 3 do
    // not. Offsets 0 and size() have a unit on one side only and so split nothing.
    return isHighSurrogateAt(text, offset - 1) && isLowSurrogateAt(text, offset);
}

// Turns runs in any order into the form the rest of the code relies on: inside the text, sorted,
// disjoint, not empty, and with no two touching runs of one style.
QList<FormatRun> normalizeRuns(const QList<FormatRun> &candidates, const QString &text)
{
    const qsizetype length = text.size();
    QList<FormatRun> clipped;
    clipped.reserve(candidates.size());
    for (FormatRun run : candidates) {
        run.start = std::max<qsizetype>(run.start, 0);
        run.end = std::min(run.end, length);
        // Both ends move inwards, so a run that covers only half a pair vanishes: with a pair at 1
        // and 2, a run from 2 to 3 becomes 3 to 3 and is dropped.
        if (splitsPair(text, run.start))
            ++run.start;
        if (splitsPair(text, run.end))
            --run.end;
        if (run.start < run.end)
            clipped.append(run);
    }
    // Stable, so among runs with one start the first given keeps the overlap.
    std::stable_sort(clipped.begin(), clipped.end(),
                     [](const FormatRun &a, const FormatRun &b) { return a.start < b.start; });
    QList<FormatRun> result;
    result.reserve(std::min(clipped.size(), ScriptFormat::maxRuns));
    for (FormatRun run : clipped) {
        // The runs are sorted by now, so the cap drops those furthest into the text.
        if (result.size() >= ScriptFormat::maxRuns)
            break;
        if (!result.isEmpty()) {
            FormatRun &previous = result.last();
            // The earlier run keeps the overlap. Bold 0 to 5 and italic 3 to 8 become bold 0 to 5
            // and italic 5 to 8; a run that lies wholly inside the earlier one is dropped.
            if (run.start < previous.end) {
                run.start = previous.end;
                if (run.start >= run.end)
                    continue;
            }
            // Trimming can make runs touch, so this test comes after it: bold 0 to 5 and bold 3 to
            // 8 end up as one run from 0 to 8.
            if (run.start == previous.end && run.style == previous.style) {
                previous.end = run.end;
                continue;
            }
        }
        result.append(run);
    }
    return result;
}

QList<qsizetype> normalizeSections(const QList<qsizetype> &candidates, qsizetype length)
{
    QList<qsizetype> result;
    result.reserve(candidates.size());
    for (const qsizetype offset : candidates) {
        // A section must start at a unit of the text, so an offset equal to the length is dropped
        // too.
        if (offset >= 0 && offset < length)
            result.append(offset);
    }
    // std::unique removes only neighbouring repeats, so the sort has to come first.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// The one-entry fingerprint cache. It keeps a shared copy of the last text,
// so the data it compares by address cannot be freed and reused meanwhile.
struct FingerprintCache {
    QString text;
    QString fingerprint;
    bool filled = false;
};
// One cache for each thread, so reading and filling it needs no lock.
thread_local FingerprintCache fingerprintCache;

// --- "fmt" reading -------------------------------------------------------

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// One to seven ASCII digits, the whole view.
std::optional<qsizetype> parseNumber(QStringView digits)
{
    // Seven digits stop at 9999999, so neither the value nor a start plus a length can overflow.
    if (digits.isEmpty() || digits.size() > 7)
        return std::nullopt;
    qsizetype value = 0;
    for (const QChar c : digits) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

std::optional<int> parseLetters(QStringView letters)
{
    // The two tables go together by index. Letters are accepted only in the order b, i, n, the
    // order letters() writes them in, so each style has one spelling and "ib" is refused.
    static const QStringView allowed[] = {u"b", u"i", u"n", u"bi", u"bn", u"in", u"bin"};
    static const int bits[] = {1, 2, 4, 3, 5, 6, 7};
    for (size_t i = 0; i < std::size(allowed); ++i) {
        if (letters == allowed[i])
            return bits[i];
    }
    return std::nullopt;
}

// True for an empty view as well, so the caller checks the length itself.
bool isLowerHex(QStringView text)
{
    for (const QChar c : text) {
        if (!isAsciiDigit(c) && !(c >= u'a' && c <= u'f'))
            return false;
    }
    return true;
}

} // namespace

// A run that starts or ends between the halves of a surrogate pair is moved
// to the whole character, as the constructor does, so that a format read
// from its string and one built from the same runs are the same value.
ScriptFormat ScriptFormat::movedOffSurrogateHalves(ScriptFormat format, const QString &text)
{
    const QList<FormatRun> &runs = format.runs();
    const auto splits = [&](const FormatRun &run) {
        return splitsPair(text, run.start) || splitsPair(text, run.end);
    };
    // Most formats need no change, and returning here hands them back without copying their runs.
    if (std::none_of(runs.cbegin(), runs.cend(), splits))
        return format;
    // Moving only shrinks runs, so they stay ordered, apart and unmerged.
    QList<FormatRun> moved;
    moved.reserve(runs.size());
    for (FormatRun run : runs) {
        if (splitsPair(text, run.start))
            ++run.start;
        if (splitsPair(text, run.end))
            --run.end;
        if (run.start < run.end)
            moved.append(run);
    }
    // The text is the same as before, so its fingerprint is passed on instead of being computed
    // again.
    return fromParts(std::move(moved), format.sections(), format.italicAsNotes(), format.textFingerprint());
}

// --- FormatStyle, FormatRun ----------------------------------------------

std::optional<FormatStyle> FormatStyle::fromBits(int bits)
{
    // A style is one or more of three bits, which gives 1 to 7; 0 would be a run without any
    // style.
    if (bits < 1 || bits > 7)
        return std::nullopt;
    return FormatStyle{bits};
}

QString FormatStyle::letters() const
{
    QString letters;
    if (bits & bold)
        letters += u'b';
    if (bits & italic)
        letters += u'i';
    if (bits & note)
        letters += u'n';
    return letters;
}

QString FormatStyle::toString() const
{
    return QStringLiteral("FormatStyle(") + letters() + u')';
}

QString FormatRun::toString() const
{
    return QStringLiteral("FormatRun(") + QString::number(start) + QStringLiteral(", ") + QString::number(end)
        + QStringLiteral(", ") + style.toString() + u')';
}

// --- ScriptFormat ----------------------------------------------------------

ScriptFormat ScriptFormat::fromParts(QList<FormatRun> runs, QList<qsizetype> sections, bool italicAsNotes,
                                     QString textFingerprint)
{
    // Takes the parts as they are. Each caller must pass runs that are sorted and disjoint and
    // sections that ascend, because later searches depend on that order.
    auto data = std::make_shared<Data>();
    data->runs = std::move(runs);
    data->sections = std::move(sections);
    data->italicAsNotes = italicAsNotes;
    data->textFingerprint = std::move(textFingerprint);
    return ScriptFormat(std::shared_ptr<const Data>(std::move(data)));
}

ScriptFormat::ScriptFormat(const QList<FormatRun> &runs, const QList<qsizetype> &sections,
                           const QString &text, bool italicAsNotes)
    : ScriptFormat(fromParts(normalizeRuns(runs, text), normalizeSections(sections, text.size()),
                             italicAsNotes, fingerprint(text)))
{
}

// Empty but still tied to the text, so matches() holds for it and it differs from the marker
// below.
ScriptFormat ScriptFormat::empty(const QString &text)
{
    return fromParts({}, {}, false, fingerprint(text));
}

const ScriptFormat &ScriptFormat::notGiven()
{
    // The empty fingerprint is what sets the marker apart, since a computed one has sixteen
    // digits. It stands for a format that was not supplied; the constructor of Script replaces it.
    static const ScriptFormat marker = fromParts({}, {}, false, QString());
    return marker;
}

bool ScriptFormat::isNotGivenMarker() const
{
    return isEmpty() && m_data->textFingerprint.isEmpty();
}

QString ScriptFormat::fingerprint(const QString &text)
{
    FingerprintCache &cache = fingerprintCache;
    // The same address and size mean the same shared string data, which saves hashing again when
    // several steps ask about one text. An equal text stored elsewhere is hashed anew.
    if (cache.filled && cache.text.constData() == text.constData() && cache.text.size() == text.size())
        return cache.fingerprint;
    Fnv1a64 hash;
    hash.feedUtf16LowByteFirst(text);
    cache.text = text;
    cache.fingerprint = hex16(hash.value());
    cache.filled = true;
    return cache.fingerprint;
}

// Continues a hash instead of starting over. prefix must be the state after the first prefixLength
// units of this very text, fed low byte first; otherwise the cache would hold a wrong fingerprint
// for the text.
QString ScriptFormat::fingerprintResuming(const QString &text, qsizetype prefixLength, const Fnv1a64 &prefix)
{
    Fnv1a64 hash = prefix;
    hash.feedUtf16LowByteFirst(QStringView(text).sliced(std::clamp<qsizetype>(prefixLength, 0, text.size())));
    FingerprintCache &cache = fingerprintCache;
    cache.text = text;
    cache.fingerprint = hex16(hash.value());
    cache.filled = true;
    return cache.fingerprint;
}

bool ScriptFormat::isEmpty() const
{
    // A format with no runs or sections but with italicAsNotes set is not empty, so encode() still
    // writes it out.
    return m_data->runs.isEmpty() && m_data->sections.isEmpty() && !m_data->italicAsNotes;
}

bool ScriptFormat::matches(const QString &text) const
{
    return m_data->textFingerprint == fingerprint(text);
}

QString ScriptFormat::encode() const
{
    if (isEmpty())
        return QString();
    QString out;
    out.reserve(18 + m_data->runs.size() * 10 + m_data->sections.size() * 6);
    out += u'@';
    out += m_data->textFingerprint;
    for (const FormatRun &run : m_data->runs) {
        out += u' ';
        out += run.style.letters();
        out += QString::number(run.start);
        out += u'.';
        // The second number is the length of the run, not its end.
        out += QString::number(run.end - run.start);
    }
    for (const qsizetype section : m_data->sections) {
        out += QStringLiteral(" s");
        out += QString::number(section);
    }
    if (m_data->italicAsNotes)
        out += QStringLiteral(" !");
    return out;
}

// Accepts only what encode() could have written, so that a format has one spelling; anything
// malformed gives no value. An empty string is the empty format of this text.
std::optional<ScriptFormat> ScriptFormat::decode(QStringView fmt, const QString &text)
{
    if (fmt.isEmpty())
        return empty(text);

    // The stage only moves forward, which enforces the order of runs, then sections, then the
    // flag.
    enum class Stage { runs, sections, done };
    Stage stage = Stage::runs;
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    bool italicAsNotes = false;
    QString textFingerprint;

    qsizetype tokenStart = 0;
    bool first = true;
    // Going up to size() itself makes a trailing space produce an empty token, which is refused
    // below.
    while (tokenStart <= fmt.size()) {
        qsizetype tokenEnd = fmt.indexOf(u' ', tokenStart);
        if (tokenEnd < 0)
            tokenEnd = fmt.size();
        const QStringView token = fmt.sliced(tokenStart, tokenEnd - tokenStart);
        tokenStart = tokenEnd + 1;
        if (token.isEmpty())
            return std::nullopt; // two spaces, or one at either end

        if (first) {
            first = false;
            // "@" and sixteen digits make 17 units. The length is tested before token[0] is read
            // and before the digits are checked.
            if (token.size() != 17 || token[0] != u'@' || !isLowerHex(token.sliced(1)))
                return std::nullopt;
            textFingerprint = token.sliced(1).toString();
            continue;
        }
        if (stage == Stage::done)
            return std::nullopt; // nothing may follow "!"
        if (token == u"!") {
            italicAsNotes = true;
            stage = Stage::done;
            continue;
        }
        // No style uses the letter s, so this cannot take a run for a section.
        if (token[0] == u's' && token.size() > 1 && isAsciiDigit(token[1])) {
            const std::optional<qsizetype> offset = parseNumber(token.sliced(1));
            if (!offset || (!sections.isEmpty() && *offset <= sections.last()))
                return std::nullopt;
            sections.append(*offset);
            stage = Stage::sections;
            continue;
        }
        if (stage != Stage::runs)
            return std::nullopt; // a run after a section
        qsizetype lettersEnd = 0;
        // For bin12.4 the letters are bin, the start is 12 and the length 4, which gives a run
        // from 12 to 16.
        while (lettersEnd < token.size() && !isAsciiDigit(token[lettersEnd]))
            ++lettersEnd;
        const std::optional<int> bits = parseLetters(token.first(lettersEnd));
        const qsizetype dot = token.indexOf(u'.', lettersEnd);
        if (!bits || dot < 0)
            return std::nullopt;
        const std::optional<qsizetype> start = parseNumber(token.sliced(lettersEnd, dot - lettersEnd));
        const std::optional<qsizetype> length = parseNumber(token.sliced(dot + 1));
        if (!start || !length || *length == 0)
            return std::nullopt;
        if (!runs.isEmpty()) {
            const FormatRun &previous = runs.last();
            // Overlapping runs are refused, and so are touching runs of one style, because the
            // constructor would have merged those into one.
            if (*start < previous.end || (*start == previous.end && previous.style.bits == *bits))
                return std::nullopt;
        }
        // The constructor drops runs beyond the cap, but here they make the whole string invalid.
        if (runs.size() >= maxRuns)
            return std::nullopt;
        runs.append(FormatRun{*start, *start + *length, FormatStyle{*bits}});
    }

    // A fingerprint alone is refused because an empty format is written as an empty string.
    if (runs.isEmpty() && sections.isEmpty() && !italicAsNotes)
        return std::nullopt;
    ScriptFormat format = fromParts(std::move(runs), std::move(sections), italicAsNotes,
                                    std::move(textFingerprint));
    // This must come before the range checks: the offsets of a stale format belong to another text
    // and cannot be measured against this one.
    if (!format.matches(text))
        return format; // stale: kept as read, never applied
    // Runs are in order, so the end of the last one is the largest and checking it covers them
    // all. The same holds for the last section.
    if (!format.runs().isEmpty() && format.runs().last().end > text.size())
        return std::nullopt;
    if (!format.sections().isEmpty() && format.sections().last() >= text.size())
        return std::nullopt;
    return movedOffSurrogateHalves(std::move(format), text);
}

// Finds where the paragraphs lie in the text as it stands, carriage returns included, while
// splitRaw() works on a copy with line ends changed. Both must find the same paragraphs, or
// paragraphsOf() cannot pair them. For One, two "\r\n" and Two, the spans are 0 to 3 and 7 to 10.
QList<TextSpan> ScriptFormat::paragraphSpans(const QString &text)
{
    static const EcmaRegex separator(u"(?:\\r\\n|\\r|\\n)[ \\t]*(?:\\r\\n|\\r|\\n)+");
    QList<TextSpan> spans;
    auto addPiece = [&](qsizetype start, qsizetype end) {
        while (start < end && isTrimSpace(text[start].unicode()))
            ++start;
        while (end > start && isTrimSpace(text[end - 1].unicode()))
            --end;
        // Pieces that trim down to nothing are skipped, as they are in splitRaw(), to keep the two
        // counts equal.
        if (start < end)
            spans.append(TextSpan{start, end});
    };
    qsizetype pieceStart = 0;
    for (const EcmaRegex::Match &match : separator.matchAll(text)) {
        addPiece(pieceStart, match.start());
        pieceStart = match.end();
    }
    addPiece(pieceStart, text.size());
    return spans;
}

ScriptFormat ScriptFormat::rebase(const QString &oldText, const QString &newText) const
{
    // A format that does not match the old text has offsets that mean nothing there, so it is
    // returned as it is, still stale.
    if (!matches(oldText) || oldText == newText)
        return *this;
    if (isEmpty())
        return empty(newText);
    const RebasedFormatting mapped = mapFormatting(*this, oldText, newText);
    // Mapped runs may overlap or touch in the new text; the public constructor puts them in order
    // and takes the new fingerprint.
    return ScriptFormat(mapped.runs, mapped.sections, newText, italicAsNotes());
}

// Gives one entry per paragraph, with offsets counted from the start of its spoken text. An entry
// without a value means plain text, and so does any doubt about whether the format fits.
QList<std::optional<ParagraphFormat>> ScriptFormat::paragraphsOf(const QString &text,
                                                                 const QList<ScriptParagraph> &paragraphs,
                                                                 const std::optional<ScriptFormat> &format)
{
    QList<std::optional<ParagraphFormat>> result(paragraphs.size());
    if (!format || format->isEmpty() || !format->matches(text))
        return result;
    const QList<TextSpan> spans = paragraphSpans(text);
    // Spans and paragraphs are paired by index, so with different counts styling could land on the
    // wrong paragraph.
    if (spans.size() != paragraphs.size())
        return result;

    const QList<FormatRun> &runs = format->runs();
    const QList<qsizetype> &sections = format->sections();
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString &spoken = paragraphs[i].text;
        const qsizetype a = spans[i].start;
        const qsizetype b = spans[i].end;
        // Marker lines come before the spoken text, so that text is looked for at the end of the
        // span. For the marker of reader 1, a line feed and Hello, the span is 0 to 10 and c is 5,
        // so a run from 5 to 10 becomes 0 to 5.
        const qsizetype c = b - spoken.size();
        // Offsets carry over only when the spoken text stands in the original unit for unit. A
        // paragraph with "\r\n" inside, which parsing shortens, is left without formatting.
        if (spoken.isEmpty() || c < a || QStringView(text).sliced(c, spoken.size()) != spoken)
            continue;
        ParagraphFormat paragraphFormat;
        // Runs are sorted and disjoint, so their ends ascend too.
        auto run = std::upper_bound(runs.cbegin(), runs.cend(), c,
                                    [](qsizetype offset, const FormatRun &r) { return offset < r.end; });
        for (; run != runs.cend() && run->start < b; ++run) {
            // A run can reach over marker lines or into the next paragraph, so it is cut to the
            // spoken part before it is shifted by c.
            const qsizetype start = std::max(run->start, c);
            const qsizetype end = std::min(run->end, b);
            paragraphFormat.runs.append(ParagraphFormatRun{run->style.bits, start - c, end - c});
        }
        // A section offset may point at the first marker line or at the spoken text; either one
        // marks this paragraph.
        paragraphFormat.section = std::binary_search(sections.cbegin(), sections.cend(), a)
            || std::binary_search(sections.cbegin(), sections.cend(), c);
        if (!paragraphFormat.runs.isEmpty() || paragraphFormat.section)
            result[i] = std::move(paragraphFormat);
    }
    return result;
}

ScriptFormat ScriptFormat::notesLike(const std::optional<ScriptFormat> &other) const
{
    // Only a choice to treat italics as notes is taken over. Another format without it does not
    // undo the one made here.
    if (!other || !other->italicAsNotes())
        return *this;
    return italicsAsNotes();
}

ScriptFormat ScriptFormat::italicsAsNotes() const
{
    QList<FormatRun> result;
    result.reserve(m_data->runs.size());
    for (FormatRun run : m_data->runs) {
        if (run.style.bits & FormatStyle::italic)
            run.style.bits |= FormatStyle::note;
        // Adding the note bit can make neighbours equal: italic 0 to 3 beside italic note 3 to 6
        // becomes one italic note from 0 to 6. Joining them keeps the rule that touching runs
        // differ in style.
        if (!result.isEmpty() && result.last().end == run.start && result.last().style == run.style) {
            result.last().end = run.end;
            continue;
        }
        result.append(run);
    }
    // Offsets and text are unchanged, so the old fingerprint still applies, and a stale format
    // stays stale.
    return fromParts(std::move(result), m_data->sections, true, m_data->textFingerprint);
}

namespace {
// Qt 6.4 compares lists of plain values with memcmp, which it hands a null
// pointer when one list is empty but allocated and the other was never
// allocated: undefined behaviour, even for a length of zero.
template <typename T>
bool sameElements(const QList<T> &a, const QList<T> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}
} // namespace

bool operator==(const ScriptFormat &a, const ScriptFormat &b)
{
    if (a.isSameObject(b))
        return true;
    return sameElements(a.runs(), b.runs()) && sameElements(a.sections(), b.sections())
        && a.italicAsNotes() == b.italicAsNotes() && a.textFingerprint() == b.textFingerprint();
}

size_t qHash(const ScriptFormat &format, size_t seed) noexcept
{
    // Runs and sections are left to equality; the fingerprint and counts
    // spread formats well enough.
    return qHashMulti(seed, format.textFingerprint(), format.runs().size(), format.sections().size(),
                      format.italicAsNotes());
}

// --- formatFromCharacterBits ----------------------------------------------

namespace {
// The builder's blank units: exactly these five.
bool isBlankUnit(QChar c)
{
    const char16_t u = c.unicode();
    return u == 9 || u == 10 || u == 13 || u == 32 || u == 160;
}
} // namespace

// Builds a format from style bits given for each unit. bitsAt is called once for each unit, in
// ascending order, and each stretch of equal bits becomes at most one run.
ScriptFormat formatFromCharacterBits(const QString &text, const std::function<int(qsizetype)> &bitsAt,
                                     const QList<qsizetype> &sections)
{
    QList<FormatRun> runs;
    int currentBits = 0;
    std::optional<qsizetype> stretchStart;
    auto closeStretch = [&](qsizetype end) {
        if (currentBits == 0 || !stretchStart)
            return;
        qsizetype start = *stretchStart;
        // Blank units at either end lose their styling, while those between words keep it. Bold on
        // units 2 to 6 with a space at each end becomes a run from 3 to 5, and a stretch of blanks
        // alone gives no run.
        while (start < end && isBlankUnit(text[start]))
            ++start;
        while (end > start && isBlankUnit(text[end - 1]))
            --end;
        const std::optional<FormatStyle> style = FormatStyle::fromBits(currentBits);
        // Bits outside 1 to 7 have no style, so such a stretch stays plain.
        if (start >= end || !style)
            return;
        runs.append(FormatRun{start, end, *style});
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int bits = bitsAt(i);
        if (bits != currentBits) {
            // The stretch must be closed before the two assignments below, because closeStretch()
            // reads the old bits and the old start.
            closeStretch(i);
            currentBits = bits;
            stretchStart = i;
        }
    }
    // The last stretch has no change of bits after it to close it.
    closeStretch(text.size());
    return ScriptFormat(runs, sections, text);
}

} // namespace kestrovale
