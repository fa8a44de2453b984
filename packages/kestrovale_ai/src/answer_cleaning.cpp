// The cleaners of a model's answer and the cut that stops a model that
// starts the text over. Every function takes any text a model may write.
#include "kestrovale/ai/text_prompts.h"
#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/white_space.h"
#include "text_rules.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace kestrovale {
namespace {

const QString kFence = QStringLiteral("```");
const QString kSeparator = QStringLiteral("---");

bool isLeadIn(QStringView line)
{
    const QStringView trimmed = trimTextView(line);
    return trimmed.size() <= 100 && (trimmed.endsWith(u':') || trimmed.endsWith(u'\uFF1A'));
}

QChar closingOf(QChar opening)
{
    switch (opening.unicode()) {
    case u'"':
        return u'"';
    case u'\'':
        return u'\'';
    case u'\u00AB':
        return u'\u00BB';
    case u'\u201C':
        return u'\u201D';
    case u'\u201E':
        return u'\u201C';
    default:
        return QChar();
    }
}

// A further closing mark inside means that the outer ones are no pair: "a" and "b" as one text is
// not wrapped.
bool isWrapped(QStringView text)
{
    if (text.size() < 2)
        return false;
    const QChar closing = closingOf(text.front());
    return !closing.isNull() && text.back() == closing && !text.sliced(1, text.size() - 2).contains(closing);
}

bool isSeparatorLine(QStringView line)
{
    return trimTextView(line) == kSeparator;
}

bool isTitleLine(const QString &line)
{
    const QStringView trimmed = trimTextView(line);
    if (trimTextStartView(line).startsWith(u'#') || trimmed.startsWith(u"**"))
        return true;
    if (trimmed.isEmpty() || countEcmaWords(trimmed) > 8)
        return false;
    static const QString kEndings = QStringLiteral(".!?\u2026:,\u00BB\u201D\"");
    return !kEndings.contains(trimmed.back());
}

} // namespace

// The order of the steps matters: outer blank and separator lines go first, so that the lead-in is
// looked for on the first real line, and quotes come off last, when nothing else surrounds them.
// The source is consulted so that its own separators, first line and outer quotes are not taken
// for additions.
QString TextPrompts::clean(const QString &answer, const QString &source)
{
    QStringList lines = answer.split(u'\n');
    while (!lines.isEmpty() && isBlankText(lines.front()))
        lines.removeFirst();
    if (!lines.isEmpty() && trimTextStartView(lines.front()).startsWith(kFence))
        lines.removeFirst();
    while (!lines.isEmpty() && isSeparatorLine(lines.front()))
        lines.removeFirst();
    while (!lines.isEmpty() && (isSeparatorLine(lines.back()) || isBlankText(lines.back())))
        lines.removeLast();

    const QStringList sourceLines = source.split(u'\n');
    const bool sourceHasSeparator = std::any_of(sourceLines.begin(), sourceLines.end(),
                                                [](const QString &line) { return isSeparatorLine(line); });
    if (!sourceHasSeparator) {
        // Starts at 1 because leading separators are already gone. Everything from the first one
        // found is dropped.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (isSeparatorLine(lines[i])) {
                lines.resize(i);
                break;
            }
        }
    }
    // Searches from the end, so whatever follows the last fence goes with it, while an earlier
    // fence stays.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (trimTextView(lines[i]).startsWith(kFence)) {
            lines.resize(i);
            break;
        }
    }
    if (lines.size() >= 2 && isLeadIn(lines.front())) {
        const QStringView sourceStart = trimTextStartView(source);
        // Without a line break indexOf gives -1, and left(-1) keeps the whole view, so a one-line
        // source is compared in full.
        const QStringView sourceFirst = trimTextView(sourceStart.left(sourceStart.indexOf(u'\n')));
        if (trimTextView(lines.front()) != sourceFirst)
            lines.removeFirst();
    }

    QString result = trimText(lines.join(u'\n'));
    const qsizetype note = text_rules::noteBlockStart(result);
    if (note >= 0)
        result = trimText(result.left(note));
    if (result.size() < 2)
        return result;
    // Quotes are kept when the source has its own. For an unquoted source, an answer that is one
    // quoted text loses its quotes.
    if (!isBlankText(source) && isWrapped(trimTextView(source)))
        return result;
    return isWrapped(result) ? trimText(result.sliced(1, result.size() - 2)) : result;
}

QString TextPrompts::cleanWritten(const QString &answer)
{
    QStringList lines = clean(answer).split(u'\n');
    // clean has removed leading blank lines, so a title can only be the first line. It goes
    // together with the blank line under it, and only when more follows.
    if (lines.size() >= 3 && isBlankText(lines[1]) && isTitleLine(lines[0]))
        lines.remove(0, 2);
    static const EcmaRegex heading(u"^#{1,6}\\s+");
    for (QString &line : lines) {
        // The pattern needs white space after the marks, so "#tag" stays while "## Plan" becomes
        // "Plan".
        const auto marker = line.startsWith(u'#') ? heading.match(line) : std::nullopt;
        if (marker)
            line.remove(0, marker->end());
        line.remove(QStringLiteral("**"));
        line.remove(QStringLiteral("__"));
    }
    QString text = lines.join(u'\n');
    static const EcmaRegex manyBreaks(u"\\n{3,}");
    QString joined;
    qsizetype from = 0;
    // The stretches between runs are copied and text itself stays untouched, since the match
    // positions refer to it.
    for (const EcmaRegex::Match &run : manyBreaks.matchAll(text)) {
        joined += QStringView(text).sliced(from, run.start() - from);
        joined += QStringLiteral("\n\n");
        from = run.end();
    }
    joined += QStringView(text).sliced(from);
    return trimText(joined);
}

// Returns the text up to the break before the first paragraph that repeats an earlier opening, or
// nothing when none does. With breaks at 120 to 122 and 300 to 302, a third paragraph that opens
// with the first one's 40 units gives back the first 300 units.
std::optional<QString> TextPrompts::startsOver(const QString &generated, const QString &source)
{
    const std::vector<TextSpan> breaks = text_rules::paragraphBreaks(generated);
    if (breaks.empty())
        return std::nullopt;
    // Keys are searched in this form of the source, so it has to treat white space as
    // foldedOpening does.
    const QString whole = text_rules::folded(source);

    // A key is the first 40 folded units of an earlier paragraph; it counts
    // when it holds at least 20 and the source holds it at most once.
    constexpr qsizetype kKeyUnits = 40;
    constexpr qsizetype kShortestKey = 20;
    QHash<QString, bool> repeatedInSource;
    QSet<QString> earlierKeys;
    // The lengths the earlier keys have, one bit each (20 to 40).
    quint64 keyLengths = 0;
    const auto paragraphStart = [&](size_t i) { return i == 0 ? 0 : breaks[i - 1].end; };
    const auto paragraphEnd = [&](size_t i) {
        return i < breaks.size() ? breaks[i].start : generated.size();
    };

    // Where the next unit that is not white space is, from each position:
    // the paragraphs after a run of breaks all skip the same white space.
    std::vector<qsizetype> nextWord(size_t(generated.size()) + 1, generated.size());
    // Filled from the back, so that each entry can take over the one after it. The extra last
    // entry means that no word follows.
    for (qsizetype i = generated.size() - 1; i >= 0; --i)
        nextWord[size_t(i)] = isEcmaSpace(generated[i].unicode()) ? nextWord[size_t(i) + 1] : i;

    // The opening of the folded text from `from` to `end`, at most 40
    // units: all that a key is or is compared with. One buffer serves all.
    const auto foldedOpening = [&](qsizetype from, qsizetype end, QString &into) {
        into.truncate(0);
        qsizetype i = nextWord[size_t(from)];
        while (i < end && into.size() < kKeyUnits) {
            if (isEcmaSpace(generated[i].unicode())) {
                i = nextWord[size_t(i)];
                // White space that runs up to end adds nothing, so a short paragraph's key does
                // not end in a space.
                if (i < end)
                    into += u' ';
            } else {
                into += generated[i++];
            }
        }
    };

    // A repetition that the source itself repeats is left alone.
    const auto sourceRepeats = [&](const QString &key) {
        auto known = repeatedInSource.constFind(key);
        if (known == repeatedInSource.cend()) {
            // The second search starts one unit on, so overlapping places count too. The result is
            // remembered because the same key can come up for several paragraphs.
            const qsizetype first = whole.indexOf(key);
            known = repeatedInSource.insert(key, first >= 0 && whole.indexOf(key, first + 1) >= 0);
        }
        return *known;
    };

    QString opening;
    opening.reserve(kKeyUnits + 1);
    for (size_t i = 0; i <= breaks.size(); ++i) {
        if (i > 0 && keyLengths != 0) {
            // Earlier keys are compared as prefixes of this opening, one stored length at a time:
            // a key of 25 units is held against the first 25 here.
            foldedOpening(paragraphStart(i), generated.size(), opening);
            for (qsizetype units = kShortestKey; units <= opening.size(); ++units) {
                if (!(keyLengths & (quint64(1) << units)))
                    continue;
                const QString key = opening.left(units);
                if (earlierKeys.contains(key) && !sourceRepeats(key))
                    return generated.left(breaks[i - 1].start);
            }
        }
        if (i == breaks.size())
            break;
        // This paragraph's key, for the paragraphs after it.
        foldedOpening(paragraphStart(i), paragraphEnd(i), opening);
        // Stored only after the comparison above, so a paragraph is never matched with itself.
        if (opening.size() >= kShortestKey) {
            earlierKeys.insert(opening);
            keyLengths |= quint64(1) << opening.size();
        }
    }
    return std::nullopt;
}

} // namespace kestrovale
