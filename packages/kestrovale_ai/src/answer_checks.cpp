// The checks that decide whether a model's answer stands.
#include "kestrovale/ai/language_guard.h"
#include "kestrovale/ai/text_prompts.h"
#include "kestrovale/ai/text_task.h"
#include "kestrovale/core/white_space.h"
#include "text_rules.h"

namespace kestrovale {
namespace {

using text_rules::codePointCount;
using text_rules::flat;
using text_rules::flatWords;
using text_rules::wordSet;

qsizetype countIn(const QSet<QString> &words, const QSet<QString> &in)
{
    qsizetype count = 0;
    for (const QString &word : words)
        count += in.contains(word) ? 1 : 0;
    return count;
}

QString padded(const QString &text)
{
    // The outer spaces make contains match whole words: " art " is not found in " start here ".
    return u' ' + text + u' ';
}

} // namespace

// Compares words regardless of their order. For an instruction of 20 words, answers of up to 26
// are looked at, and one of 20 words is a copy once 17 of them occur in the instruction.
bool TextPrompts::copiesAsk(const QString &answer, const QString &instruction)
{
    const QStringList asked = flatWords(instruction);
    const QStringList written = flatWords(answer);
    if (asked.size() < 12 || written.isEmpty() || written.size() * 10 > asked.size() * 13)
        return false;
    const QSet<QString> askedSet(asked.begin(), asked.end());
    qsizetype copied = 0;
    for (const QString &word : written)
        copied += askedSet.contains(word) ? 1 : 0;
    return copied * 100 >= written.size() * 85;
}

// Works on distinct words, and a word found in both context and source counts for the source.
// Three words from the context alone against two from the source are an echo; three against three
// are not.
bool TextPrompts::echoes(const QString &answer, const QString &source, const QString &context)
{
    const QSet<QString> written = wordSet(answer);
    if (written.size() < 3)
        return false;
    const QSet<QString> around = wordSet(context);
    const QSet<QString> own = wordSet(source);
    qsizetype fromContext = 0;
    for (const QString &word : written)
        fromContext += around.contains(word) && !own.contains(word) ? 1 : 0;
    return fromContext > countIn(written, own);
}

bool TextPrompts::fixStands(const QString &source, const QString &answer, const QString &language)
{
    if (answer.isEmpty())
        return false;
    // An unchanged text passes before the script and length checks, so a source with nothing to
    // fix stands whatever its script.
    if (answer == source)
        return true;
    if (!LanguageGuard::inScriptOf(answer, language, source))
        return false;
    const qint64 s = codePointCount(source);
    const qint64 a = codePointCount(answer);
    // A source of 100 code points allows 60 to 160; one of 10 has no lower bound and allows up to
    // 34.
    if (10 * a < 7 * s - 100 || 10 * a > 14 * s + 200)
        return false;
    const QSet<QString> sourceWords = wordSet(source);
    const QSet<QString> answerWords = wordSet(answer);
    if (sourceWords.size() < 4)
        return true;
    // Measured both ways, so that lost and added wording both count: of 5 source words 3 must
    // remain, and of 10 answer words 6 must come from the source.
    return countIn(sourceWords, answerWords) * 10 >= sourceWords.size() * 6
        && countIn(answerWords, sourceWords) * 10 >= answerWords.size() * 6;
}

bool TextPrompts::rewriteStands(const QString &source, const QString &answer, const QString &language,
                                const QString &instruction)
{
    const QStringView written = trimTextView(answer);
    if (written.isEmpty() || written == trimTextView(source))
        return false;
    if (LanguageGuard::inScriptOf(answer, language))
        return true;
    // A request to translate is answered in the request's language.
    return LanguageGuard::inScriptOf(answer, languageOf(instruction, language));
}

bool TextPrompts::reviseStands(const QString &source, const QString &answer, const QString &language,
                               const QString &instruction, const std::optional<QString> &restated)
{
    if (!rewriteStands(source, answer, language, instruction))
        return false;
    // carriesAsk passes over instructions of under three words; saysTheAsk covers those at the
    // start of the answer.
    if (carriesAsk(answer, source, instruction) || saysTheAsk(answer, source, instruction))
        return false;
    if (restated && carriesAsk(answer, source, *restated))
        return false;
    const qint64 s = codePointCount(source);
    const qint64 a = codePointCount(answer);
    // For 100 code points, 16 to 800 are accepted. Sources of up to 20 have no lower bound.
    return 10 * a >= 2 * s - 40 && a <= 4 * s + 400;
}

bool TextPrompts::saysTheAsk(const QString &answer, const QString &source, const QString &instruction)
{
    const QString asked = flat(instruction);
    if (asked.isEmpty() || asked.count(u' ') + 1 > 3)
        return false;
    // The added space demands a further word, so an answer that is only the ask does not match
    // here.
    return flat(answer).startsWith(asked + u' ') && !flat(source).startsWith(asked);
}

bool TextPrompts::carriesAsk(const QString &answer, const QString &source, const QString &instruction)
{
    const QStringList asked = flatWords(instruction);
    if (asked.size() < 3)
        return false;
    const QString answerFlat = padded(flat(answer));
    const QString sourceFlat = padded(flat(source));
    if (answerFlat.contains(padded(flat(instruction))) && !sourceFlat.contains(padded(flat(instruction))))
        return true;
    // Ten asked words need a run of 6; four would give 2 and are raised to 3.
    const qsizetype run = std::max<qsizetype>(3, asked.size() * 6 / 10);
    const QSet<QString> askedSet(asked.begin(), asked.end());
    for (const QString &line : answer.split(u'\n')) {
        const QStringList words = flatWords(line);
        if (words.isEmpty())
            continue;
        qsizetype shared = 0;
        for (const QString &word : words)
            shared += askedSet.contains(word) ? 1 : 0;
        // Lines with under 70 percent of their words from the instruction are passed over, so a
        // shared phrase inside other text does not count.
        if (shared * 10 < words.size() * 7)
            continue;
        for (qsizetype j = 0; j + run <= asked.size(); ++j) {
            for (qsizetype c = 0; c + run <= words.size(); ++c) {
                // A run that goes on from an earlier pair holds this one:
                // only whole runs need the look into the source.
                if (j > 0 && c > 0 && asked[j - 1] == words[c - 1])
                    continue;
                qsizetype agree = 0;
                while (j + agree < asked.size() && c + agree < words.size()
                       && asked[j + agree] == words[c + agree])
                    ++agree;
                // A run that the source also holds may simply have been kept from it.
                if (agree >= run && !sourceFlat.contains(padded(words.mid(c, agree).join(u' '))))
                    return true;
            }
        }
    }
    return false;
}

} // namespace kestrovale
