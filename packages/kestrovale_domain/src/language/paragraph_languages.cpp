/*
 * Guesses the language of each paragraph, and of each word in a paragraph, from script and
 * vocabulary evidence. A paragraph is cut into single-script spans that each cast a vote; two
 * spans that disagree make it mixed, otherwise the whole text goes to the general detector. Words
 * take a parallel path: they are grouped into runs, each run is voted on as one span, and the gaps
 * are then filled. Both paths go through memos held per thread, so results depend on which memos
 * are installed on the calling thread. Export and import carry the memo entries from one set of
 * memos to another.
 */
#include "kestrovale/domain/paragraph_languages.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/domain/language_detection.h"

#include "paragraph_languages_internal.h"

#include <algorithm>
#include <bit>

namespace kestrovale {

namespace language_detection {

namespace {

thread_local ParagraphMemos *installedMemos = nullptr;

bool isCyrillicLanguage(QStringView code)
{
    const std::u16string_view units(code.utf16(), std::size_t(code.size()));
    return std::find(cyrillicLanguages.begin(), cyrillicLanguages.end(), units) != cyrillicLanguages.end();
}

} // namespace

ParagraphMemos &paragraphMemos()
{
    // An installed scope wins over the thread's own memos, so a reference taken inside a
    // ScopedParagraphMemos must not be kept after that scope ends.
    if (installedMemos)
        return *installedMemos;
    thread_local ParagraphMemos own;
    return own;
}

ScopedParagraphMemos::ScopedParagraphMemos() : m_previous(installedMemos)
{
    // The pointer is per thread and each scope remembers the one before it, so nested scopes must
    // end in reverse order and on the thread that made them.
    installedMemos = &m_memos;
}

ScopedParagraphMemos::~ScopedParagraphMemos()
{
    installedMemos = m_previous;
}

QString scopeKey(const ScopeCodes &scope)
{
    if (!scope)
        return QStringLiteral("*");
    // Sorting a copy lets the same codes in another order share memo entries: {"ru", "en"} and
    // {"en", "ru"} both give "en,ru". An empty list gives an empty key, which differs from "*".
    QStringList codes = *scope;
    std::sort(codes.begin(), codes.end());
    return codes.join(u',');
}

EvidenceSpans::EvidenceSpans(QStringView text) : m_text(text) {}

// Scans only until at least one span is complete, then hands out the oldest. "Good day. Привет"
// gives "Good day" on the first call, "Привет" on the second and false on the third.
bool EvidenceSpans::next()
{
    while (m_completed.isEmpty()) {
        if (m_finished)
            return false;
        if (m_position == m_text.size()) {
            // The text ends as if a newline followed it.
            endWord(m_position);
            endSentence();
            m_finished = true;
            continue;
        }
        const qsizetype at = m_position++;
        const char16_t unit = m_text[at].unicode();
        // Tested before white space because a newline is both: it has to end the sentence, not
        // just the word.
        if (isSentenceBreak(unit)) {
            endWord(at);
            endSentence();
        } else if (isEcmaSpace(unit)) {
            endWord(at);
        } else if (m_wordStart < 0) {
            m_wordStart = at;
        }
    }
    m_span = m_completed.takeFirst();
    return true;
}

void EvidenceSpans::endWord(qsizetype end)
{
    if (m_wordStart < 0)
        return;
    const QStringView word = m_text.sliced(m_wordStart, end - m_wordStart);
    // Reset before the script check, so a dropped word does not leave the scanner believing it is
    // still inside one.
    m_wordStart = -1;
    const std::optional<LetterScript> script = dominantScript(word);
    if (!script)
        return;
    // A change of script closes the span before the new word is added. A word without a script has
    // already returned, so it neither splits nor joins: "in 2024 we" becomes the span "in we".
    if (!m_building.isEmpty() && m_buildingScript != script)
        endSentence();
    if (!m_building.isEmpty())
        m_building += u' ';
    m_building += word;
    m_buildingScript = script;
}

void EvidenceSpans::endSentence()
{
    if (m_building.isEmpty())
        return;
    m_completed.append(m_building);
    m_building.clear();
}

// The required lead grows with length above a floor. Unpinned, 10 words need 2.0 and 20 words need
// 4.0; pinned, the floor of 2.5 holds up to 12 words.
double spanLeaveMargin(int words, bool pinned)
{
    return std::max(words / 5.0, pinned ? 2.5 : 2.0);
}

// The two result fields are read separately: detectMixedParagraph counts only decided votes, while
// detectWordLanguages takes the language even when undecided. Returning {false, prior} therefore
// keeps words with the prior without making a paragraph mixed.
SpanVote spanVote(const QString &span, const ScopeCodes &scope, const QString &prior, bool pinned)
{
    const LowerCasedText lowered(span);
    const LetterCensus census = letterCensus(lowered);
    if (census.words < 2 || census.totalLetters() < 8)
        return {};

    switch (scriptVote(census)) {
    case LetterScript::devanagari:
        return {true, QStringLiteral("hi")};
    case LetterScript::georgian:
        return {true, QStringLiteral("ka")};
    case LetterScript::greek:
        return {true, QStringLiteral("el")};
    case LetterScript::cyrillic:
        if (isCyrillicLanguage(prior))
            return {true,
                    resolveCyrillic(census.cyrillicClasses, scope, {.prior = prior, .wholeText = false})};
        return {true, resolveCyrillic(census.cyrillicClasses, scope)};
    case LetterScript::latin:
        break;
    }

    // Stop words count once per language that owns them, so a word shared by
    // many languages is evidence that the span is Latin-script prose at all.
    int evidence = 0;
    Tokenizer tokens(lowered);
    // A stop word shared by three languages adds 3 here, enough on its own to pass the threshold
    // of 2 below. A single distinctive hit counts double and passes too.
    while (tokens.next())
        evidence += std::popcount(stopWordOwners(tokens.token()));
    for (const int count : census.distinctive)
        evidence += 2 * count;
    if (evidence < 2)
        return {};

    const LatinScore score = scoreLatin(lowered, census.distinctive, scope, census.shared);
    const bool marginHolds = score.bestScore - score.runnerUpScore >= 1.0;

    // Stays empty when the prior is not a Latin-script language or the scope leaves it out; the
    // span is then judged without a prior.
    std::optional<double> priorScore;
    if (const int priorIndex = latinLanguageIndex({QStringView(prior).utf16(), std::size_t(prior.size())});
        priorIndex >= 0) {
        const ScopeCodes latin = latinScope(scope);
        if (!latin || latin->contains(prior))
            priorScore = score.scores[std::size_t(priorIndex)];
    }
    if (priorScore) {
        // A tie goes to the prior, but it counts as decided only from a score of 2.0.
        if (score.bestScore <= *priorScore)
            return {score.bestScore >= 2.0, prior};
        // Leaving the prior takes a score of 3.0, the length-based lead over the prior and a lead
        // of 1.0 over the runner-up. With 10 unpinned words, 5.0 against a prior at 3.5 stays, as
        // 1.5 is under 2.0; 6.0 against 3.5 may leave.
        if (score.bestScore < 3.0 || score.bestScore - *priorScore < spanLeaveMargin(census.words, pinned)
            || !marginHolds)
            return {false, prior};
        return {true, score.bestCode()};
    }
    if (!marginHolds || score.bestScore < 3.0)
        return {};
    return {true, score.bestCode()};
}

QStringList fillWordLanguageGaps(const QList<std::optional<QString>> &raw, const QString &languageCode)
{
    const qsizetype count = raw.size();
    QStringList languages;
    languages.reserve(count);
    for (qsizetype i = 0; i < count;) {
        if (raw[i]) {
            languages.append(*raw[i++]);
            continue;
        }
        qsizetype end = i;
        while (end < count && !raw[end])
            ++end;
        // A gap inside a foreign stretch belongs to it; any other gap to the
        // script's language.
        const bool foreignOnBothSides = i > 0 && end < count && *raw[i - 1] != languageCode
            && *raw[end] != languageCode;
        // Bound once before the loop moves i. With "ru" as languageCode, en, none, en fills with
        // en, while en, none, ru fills with ru.
        const QString &fill = foreignOnBothSides ? *raw[i - 1] : languageCode;
        for (; i < end; ++i)
            languages.append(fill);
    }
    return languages;
}

namespace {

/// The pieces of a split at ECMAScript "\s+": a leading or trailing
/// separator gives an empty first or last piece, an empty text one empty piece.
QStringList splitAtWhiteSpace(const QString &text)
{
    QStringList pieces;
    const qsizetype size = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < size) {
        if (!isEcmaSpace(text[i].unicode())) {
            ++i;
            continue;
        }
        // " a  b" gives "", "a", "b": the whole run of white space is one separator.
        pieces.append(text.sliced(start, i - start));
        while (i < size && isEcmaSpace(text[i].unicode()))
            ++i;
        start = i;
    }
    pieces.append(text.sliced(start));
    return pieces;
}

bool holdsSentenceBreak(const QString &word)
{
    // A break anywhere in the word counts, not just at its end, so "3.5" closes a run as well.
    return std::any_of(word.cbegin(), word.cend(),
                       [](QChar unit) { return isSentenceBreak(unit.unicode()); });
}

/// The script of a word by its lower-cased Cyrillic and Latin letters, or
/// none when it has neither; a tie is Cyrillic.
std::optional<LetterScript> wordScript(const QString &word)
{
    int cyrillic = 0;
    int latin = 0;
    // Both classes lie in the Basic Multilingual Plane, so code units will do.
    for (const QChar unit : lowerCase(word)) {
        if (isCyrillicCodePoint(unit.unicode()))
            ++cyrillic;
        else if (letterScriptOf(unit.unicode()) == LetterScript::latin)
            ++latin;
    }
    if (cyrillic == 0 && latin == 0)
        return std::nullopt;
    return cyrillic >= latin ? LetterScript::cyrillic : LetterScript::latin;
}

} // namespace

} // namespace language_detection

using namespace language_detection;

// Returns one language per paragraph, in order. Verdicts are worked out without regard to
// neighbours, which is what makes them reusable from the memo; inheritance is applied afterwards.
QStringList detectParagraphLanguages(const QStringList &paragraphs, const std::optional<QStringList> &scope,
                                     const QString &languageCode, bool pinned)
{
    if (paragraphs.isEmpty())
        return {};
    const QString key = scopeKey(scope);
    auto &memo = paragraphMemos().verdicts;
    QList<std::optional<QString>> verdicts;
    verdicts.reserve(paragraphs.size());
    for (const QString &text : paragraphs) {
        // The key holds everything the computation depends on. "No verdict" is a value of the memo
        // too, so an undecided paragraph can also be recalled.
        verdicts.append(
            memo.recall({text, languageCode, pinned, key}, text.size(), [&]() -> std::optional<QString> {
                if (detectMixedParagraph(text, scope, languageCode, pinned))
                    return mixedLanguageCode.toString();
                return detectLanguage(text, scope, true, {.pinned = pinned, .prior = languageCode});
            }));
    }

    // Undecided paragraphs at the start take the first verdict found, later ones the verdict
    // before them: none, en, none, ru becomes en, en, en, ru. Without any verdict, all get
    // languageCode.
    QString current = languageCode;
    if (const auto first = std::find_if(verdicts.cbegin(), verdicts.cend(),
                                        [](const auto &v) { return v.has_value(); });
        first != verdicts.cend())
        current = **first;
    QStringList languages;
    languages.reserve(verdicts.size());
    for (const std::optional<QString> &verdict : verdicts) {
        if (verdict)
            current = *verdict;
        languages.append(current);
    }
    return languages;
}

// Compares each decided span with the first decided one and stops at the first that does not read
// as the same language. Text beyond detectionCut is not looked at.
bool detectMixedParagraph(const QString &paragraph, const std::optional<QStringList> &scope,
                          const QString &prior, bool pinned)
{
    EvidenceSpans spans(QStringView(paragraph).first(std::min(paragraph.size(), detectionCut)));
    std::optional<QString> seen;
    while (spans.next()) {
        const SpanVote vote = spanVote(spans.span(), scope, prior, pinned);
        if (!vote.decided || !vote.language)
            continue;
        if (!seen)
            seen = vote.language;
        else if (!readsAsOneLanguage(*seen, *vote.language))
            return true;
    }
    return false;
}

QList<std::optional<QString>> detectWordLanguages(const QStringList &words, const QString &languageCode)
{
    QList<std::optional<QString>> languages(words.size());
    qsizetype runStart = 0;
    std::optional<LetterScript> runScript; // none while the run has no letters
    QString runText;

    // Gives words from runStart up to end, exclusive, one shared language and starts the next run
    // at end. An empty range does nothing, so the final call is harmless after a last word that
    // already closed its run.
    const auto closeRun = [&](qsizetype end) {
        if (runStart >= end)
            return;
        std::optional<QString> language;
        if (!runText.isEmpty())
            language = spanVote(runText, std::nullopt, languageCode, false).language;
        std::fill(languages.begin() + runStart, languages.begin() + end, language);
        runText.clear();
        runStart = end;
        runScript.reset();
    };

    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        // Words without Cyrillic or Latin letters, such as "42", stay in the current run and leave
        // its script alone.
        if (const std::optional<LetterScript> script = wordScript(word)) {
            if (runScript && runScript != script)
                closeRun(i);
            runScript = script;
        }
        if (!runText.isEmpty())
            runText += u' ';
        runText += word;
        // The word holding the break still belongs to the run it ends, hence i + 1.
        if (holdsSentenceBreak(word))
            closeRun(i + 1);
    }
    closeRun(words.size());
    return languages;
}

QStringList resolveWordLanguages(const QStringList &words, const QString &languageCode)
{
    return fillWordLanguageGaps(detectWordLanguages(words, languageCode), languageCode);
}

QStringList resolveParagraphWords(const QString &paragraph, const QString &languageCode)
{
    // The fixed false and "*" match the unpinned, unscoped vote in detectWordLanguages. The result
    // lines up with the pieces of splitAtWhiteSpace, empty ones included.
    return paragraphMemos().words.recall(
        {paragraph, languageCode, false, QStringLiteral("*")}, paragraph.size(),
        [&] { return resolveWordLanguages(splitAtWhiteSpace(paragraph), languageCode); });
}

// Reads the calling thread's current memos, so it has to run where the entries were made, inside
// the scope if there is one. The hints are passed along unchanged.
ParagraphVerdictExport exportParagraphVerdicts(const QStringList &hints)
{
    const ParagraphMemos &memos = paragraphMemos();
    ParagraphVerdictExport exported;
    exported.hints = hints;
    exported.verdicts.reserve(memos.verdicts.size());
    for (const auto &entry : memos.verdicts.entries())
        exported.verdicts.append({entry.key, entry.weight, entry.value});
    exported.words.reserve(memos.words.size());
    for (const auto &entry : memos.words.entries())
        exported.words.append({entry.key, entry.weight, entry.value});
    return exported;
}

// Adds to what the memos already hold, and replays entries in exported order so that their
// relative recency survives. The hints are not used here.
void importParagraphVerdicts(const ParagraphVerdictExport &verdicts)
{
    ParagraphMemos &memos = paragraphMemos();
    for (const ParagraphVerdictEntry &entry : verdicts.verdicts)
        memos.verdicts.remember(entry.key, entry.weight, entry.verdict);
    for (const ParagraphWordsEntry &entry : verdicts.words)
        memos.words.remember(entry.key, entry.weight, entry.languages);
}

} // namespace kestrovale
