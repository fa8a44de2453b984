/*
 * Turns paragraphs into one flat list of tokens and keeps a running count of the spoken ones.
 * fromParagraphs trims a paragraph, shifts its format runs onto the trimmed text, makes a token of
 * each word that survives normalising, and marks it silent when note runs cover it. Token indexes
 * run on across paragraphs, so a paragraph keeps its first token and token count to find its own.
 * The query methods convert between token index and spoken index; without silent tokens the two
 * are the same number.
 */
#include "kestrovale/rirurozari/tokenized_script.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/rirurozari/text_normalizer.h"

#include <algorithm>

namespace kestrovale {
namespace {

// The lists beside the paragraphs may be shorter or empty; a missing entry reads as the fallback.
// The index is not checked against zero, so it must not be negative.
template <typename T>
T valueAt(const QList<T> &list, qsizetype index, T fallback)
{
    return index < list.size() ? list[index] : fallback;
}

// The runs moved onto the trimmed text; empty and unstyled runs dropped.
QList<ParagraphFormatRun> runsOnTrimmed(const QList<ParagraphFormatRun> &runs, qsizetype shift,
                                        qsizetype trimmedLength)
{
    QList<ParagraphFormatRun> moved;
    for (const ParagraphFormatRun &run : runs) {
        // With 2 units cut in front and 10 left, a run 0 to 5 becomes 0 to 3, while a run 0 to 2
        // shrinks to 0 to 0 and is dropped.
        const qsizetype start = std::clamp<qsizetype>(run.start - shift, 0, trimmedLength);
        const qsizetype end = std::clamp<qsizetype>(run.end - shift, 0, trimmedLength);
        if (end <= start || run.bits == 0)
            continue;
        moved.append(ParagraphFormatRun{run.bits, start, end});
    }
    return moved;
}

// Silent when note runs, taken in their stored order, cover the word from its
// first to its last unit without a gap.
bool isCoveredByNotes(const QList<ParagraphFormatRun> &runs, qsizetype start, qsizetype end)
{
    // For a word 4 to 9, note runs 4 to 6 and 6 to 9 move this to 6 and then 9, so the word is
    // silent; a second run starting at 7 leaves a gap and ends the search.
    qsizetype covered = start;
    for (const ParagraphFormatRun &run : runs) {
        // Skipped before the note test, so a run of another style that ends before the word cannot
        // make it spoken.
        if (run.end <= covered)
            continue;
        if (run.start > covered || (run.bits & FormatStyle::note) == 0)
            return false;
        covered = run.end;
        if (covered >= end)
            return true;
    }
    return false;
}

} // namespace

TokenizedScript TokenizedScript::fromParagraphs(const QList<TokenizerParagraph> &paragraphs,
                                                const QList<std::optional<ParagraphFormat>> &formats,
                                                const QList<bool> &optional,
                                                const QList<std::optional<qint64>> &readers)
{
    TokenizedScript script;
    for (qsizetype input = 0; input < paragraphs.size(); ++input) {
        const TokenizerParagraph &source = paragraphs[input];
        const QStringView trimmedView = trimTextView(source.text);
        // Dropping blank paragraphs makes record indexes differ from input positions, which is why
        // the lists beside them are read with input.
        if (trimmedView.isEmpty() && !source.inlineCue)
            continue;
        // trimmedView points into source.text, so the distance between the two pointers is the
        // number of units cut.
        const qsizetype leading = trimmedView.isEmpty() ? 0 : trimmedView.data() - source.text.constData();

        Paragraph record;
        record.index = int(script.m_paragraphs.size());
        record.text = trimmedView.toString();
        record.inlineCue = source.inlineCue;
        record.optional = valueAt(optional, input, false);
        record.reader = valueAt<std::optional<qint64>>(readers, input, std::nullopt);
        const auto format = valueAt<std::optional<ParagraphFormat>>(formats, input, std::nullopt);
        if (format) {
            record.section = format->section;
            record.runs = runsOnTrimmed(format->runs, leading, record.text.size());
        }
        record.firstToken = int(script.m_tokens.size());

        // With runs or without, the candidates are the same stretches of
        // non-blank units; runs only decide which of them are silent.
        forEachEcmaWord(record.text, [&](TextSpan span) {
            // A word with nothing left after normalising takes no token index.
            if (!TextNormalizer::normalize(QStringView(record.text).sliced(span.start, span.length())))
                return;
            const bool silent = !record.runs.isEmpty() && isCoveredByNotes(record.runs, span.start, span.end);
            script.m_tokens.append(ScriptToken{silent, int(script.m_tokens.size()), record.index});
        });
        record.tokenCount = int(script.m_tokens.size()) - record.firstToken;
        script.m_paragraphs.append(std::move(record));
    }

    const bool anySilent = std::any_of(script.m_tokens.cbegin(), script.m_tokens.cend(),
                                       [](const ScriptToken &token) { return token.silent; });
    if (anySilent) {
        // Entry t counts the spoken tokens before token t, hence one entry more than tokens:
        // spoken, silent, spoken gives 0, 1, 1, 2.
        script.m_spokenBefore.reserve(script.m_tokens.size() + 1);
        int spoken = 0;
        script.m_spokenBefore.append(0);
        for (const ScriptToken &token : std::as_const(script.m_tokens)) {
            if (!token.silent)
                ++spoken;
            script.m_spokenBefore.append(spoken);
        }
    }
    return script;
}

int TokenizedScript::spokenCount() const
{
    return hasSilent() ? m_spokenBefore.last() : tokenCount();
}

int TokenizedScript::spokenBefore(int token) const
{
    const int clamped = std::clamp(token, 0, tokenCount());
    return hasSilent() ? m_spokenBefore[clamped] : clamped;
}

int TokenizedScript::tokenOfSpoken(int spoken) const
{
    const int count = tokenCount();
    if (!hasSilent())
        return std::clamp(spoken, 0, count);
    if (spoken >= spokenCount())
        return count;
    if (spoken < 0)
        return 0;
    // The smallest t whose entry t + 1 exceeds k.
    const auto found = std::upper_bound(m_spokenBefore.cbegin() + 1, m_spokenBefore.cend(), spoken);
    // With entries 0, 1, 1, 2 and spoken 1, the search over 1, 1, 2 stops at offset 2, so the
    // silent token 1 is passed over.
    return int(found - (m_spokenBefore.cbegin() + 1));
}

} // namespace kestrovale
