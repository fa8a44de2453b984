/*
 * Guesses the language of a text from its letters and stop words. detectLanguage counts letters in
 * the opening part, lets the script with the most letters choose the path, and then returns a
 * fixed code, applies the ordered Cyrillic rules or scores the Latin-script languages. A prior
 * language biases the last two, so that a thin lead does not change the verdict. The public
 * functions at the end call it without scope or prior and differ in whether weak evidence may
 * still give an answer.
 */
#include "kestrovale/domain/language_detection.h"

#include "language_detection_internal.h"

#include <bit>

namespace kestrovale {

namespace language_detection {

namespace {

const QString &codeRu()
{
    static const QString code = QStringLiteral("ru");
    return code;
}

const QString &codeUk()
{
    static const QString code = QStringLiteral("uk");
    return code;
}

const QString &codeKk()
{
    static const QString code = QStringLiteral("kk");
    return code;
}

const QString &codeKy()
{
    static const QString code = QStringLiteral("ky");
    return code;
}

QString codeOf(std::u16string_view code)
{
    return QString::fromUtf16(code.data(), qsizetype(code.size()));
}

const std::array<QString, latinLanguageCount> &latinCodes()
{
    static const auto codes = [] {
        std::array<QString, latinLanguageCount> built;
        for (int index = 0; index < latinLanguageCount; ++index)
            built[std::size_t(index)] = codeOf(latinLanguages[std::size_t(index)]);
        return built;
    }();
    return codes;
}

std::u16string_view viewOf(QStringView text)
{
    // Nothing is copied, so the view is valid only as long as the text it points into.
    return {text.utf16(), std::size_t(text.size())};
}

bool holdsAnyOf(const QStringList &codes, const auto &family)
{
    for (const QString &code : codes) {
        for (const std::u16string_view member : family) {
            if (viewOf(code) == member)
                return true;
        }
    }
    return false;
}

/// The Latin-script candidates of a scope: all 26 when it names none.
LatinLanguageSet latinCandidates(const ScopeCodes &scope)
{
    const ScopeCodes latin = latinScope(scope);
    // One bit per language, with the bit number equal to the index in latinLanguages; shifting by
    // the count and subtracting 1 sets them all.
    if (!latin)
        return (LatinLanguageSet(1) << latinLanguageCount) - 1;
    LatinLanguageSet candidates = 0;
    for (const QString &code : *latin) {
        // Codes of other families have no Latin index and are skipped. latinScope lets through
        // only a scope with at least one Latin code, so the set is not left empty, which
        // scoreLatin relies on.
        if (const int index = latinLanguageIndex(viewOf(code)); index >= 0)
            candidates |= LatinLanguageSet(1) << index;
    }
    return candidates;
}

constexpr int danish = latinLanguageIndex(u"da");
constexpr int norwegian = latinLanguageIndex(u"no");

bool readAsOneLatin(int a, int b)
{
    return a == b || (a == danish && b == norwegian) || (a == norwegian && b == danish);
}

} // namespace

ScopeCodes latinScope(const ScopeCodes &scope)
{
    if (scope && holdsAnyOf(*scope, latinLanguages))
        return scope;
    return std::nullopt;
}

ScopeCodes cyrillicScope(const ScopeCodes &scope)
{
    if (scope && holdsAnyOf(*scope, cyrillicLanguages))
        return scope;
    return std::nullopt;
}

QString latinLanguageCode(int index)
{
    return latinCodes()[std::size_t(index)];
}

LetterScript scriptVote(const LetterCensus &census)
{
    const int latin = census.latin;
    const int cyrillic = census.cyrillic;
    const int greek = census.greek;
    const int georgian = census.georgian;
    const int devanagari = census.devanagari;
    // Each script must beat its rivals strictly, so ties fall through to later tests: 5 Devanagari
    // and 5 Cyrillic letters give Cyrillic. A census without letters ends as Latin.
    if (devanagari > cyrillic && devanagari > latin && devanagari > georgian && devanagari > greek)
        return LetterScript::devanagari;
    if (georgian > cyrillic && georgian > latin && georgian > greek)
        return LetterScript::georgian;
    if (greek > cyrillic && greek > latin)
        return LetterScript::greek;
    if (cyrillic > latin)
        return LetterScript::cyrillic;
    return LetterScript::latin;
}

LatinScore scoreLatin(const LowerCasedText &text, const LatinCounts &distinctive, const ScopeCodes &scope,
                      const LatinCounts &shared, bool weighted)
{
    LatinScore result;
    auto &scores = result.scores;

    Tokenizer tokens(text);
    while (tokens.next()) {
        const LatinLanguageSet owners = stopWordOwners(tokens.token());
        if (owners == 0)
            continue;
        // With weighting, a word owned by four languages adds 0.25 to each, so common short words
        // do not outweigh words that belong to one language.
        const double share = weighted ? 1.0 / std::popcount(owners) : 1.0;
        for (int language = 0; language < latinLanguageCount; ++language) {
            if (holdsLatinLanguage(owners, language))
                scores[std::size_t(language)] += share;
        }
    }
    for (std::size_t language = 0; language < scores.size(); ++language) {
        scores[language] += 2.0 * distinctive[language];
        scores[language] += 1.0 * shared[language];
    }

    const LatinLanguageSet candidates = latinCandidates(scope);
    // Starts from the lowest candidate bit; the strict comparison below then keeps the earlier
    // language on a tie. An empty set would give an index past the scores.
    result.best = std::countr_zero(candidates);
    for (int language = result.best + 1; language < latinLanguageCount; ++language) {
        if (holdsLatinLanguage(candidates, language)
            && scores[std::size_t(language)] > scores[std::size_t(result.best)])
            result.best = language;
    }
    result.bestScore = scores[std::size_t(result.best)];
    for (int language = 0; language < latinLanguageCount; ++language) {
        // Danish and Norwegian are so close that one would nearly always trail the other closely,
        // which would hide a clear lead over the remaining languages. With no other candidate the
        // runner-up stays at 0.
        if (readAsOneLatin(language, result.best) || !holdsLatinLanguage(candidates, language))
            continue;
        if (scores[std::size_t(language)] > result.runnerUpScore)
            result.runnerUpScore = scores[std::size_t(language)];
    }
    return result;
}

CyrillicWordEvidence cyrillicWordEvidence(const LowerCasedText &text, QStringView otherLanguage)
{
    const CyrillicStopWordSet &russian = cyrillicStopWordSet(u"ru");
    const CyrillicStopWordSet &other = cyrillicStopWordSet(otherLanguage);
    const std::u16string_view units = viewOf(text.text());

    CyrillicWordEvidence evidence;
    std::size_t position = 0;
    while (position < units.size()) {
        // Words are unbroken runs of Cyrillic units, so a hyphen, digit or Latin letter ends one.
        // Repeated words count each time.
        if (!isCyrillicCodePoint(units[position])) {
            ++position;
            continue;
        }
        const std::size_t start = position;
        while (position < units.size() && isCyrillicCodePoint(units[position]))
            ++position;
        const std::u16string_view word = units.substr(start, position - start);
        if (russian.contains(word))
            ++evidence.ruHits;
        if (other.contains(word))
            ++evidence.otherHits;
    }
    return evidence;
}

QString resolveCyrillic(const CyrillicClassCounts &classes, const ScopeCodes &scope,
                        const CyrillicResolution &resolution)
{
    const ScopeCodes cyrillic = cyrillicScope(scope);
    const auto allowed = [&cyrillic](const QString &code) { return !cyrillic || cyrillic->contains(code); };
    const int a = classes.kkOnly;
    const int b = classes.ukOnly;
    const int c = classes.turkic;
    const int d = classes.i;
    const int e = classes.ruShared;
    // A missing prior becomes a null string, which equals none of the four codes, so the prior
    // rules are skipped.
    const QString prior = resolution.prior.value_or(QString());
    const std::optional<CyrillicWordEvidence> &words = resolution.words;
    const bool wordsLeanOther = words && words->ruHits < words->otherHits;

    // Each rule returns only a code the scope allows; otherwise the next one
    // is tried.
    if (allowed(codeUk()) && b >= 2)
        return codeUk();

    // The letters counted in d also serve as Ukrainian evidence below, so they support Kazakh only
    // beside another sign: a = 1 and d = 1 give 2 and pass, while d = 5 with a and c at 0 gives 0.
    const int kazakhEvidence = (c >= 1 || a >= 1) ? a + d : a;
    if (allowed(codeKk()) && kazakhEvidence >= 2)
        return codeKk();

    // Turkic letters without any sign of Kazakh point to Kyrgyz, except that a short span keeps a
    // Kazakh prior, since it may simply lack the telling letters.
    if (c >= 1 && a == 0 && d == 0) {
        if (prior == codeKk() && !resolution.wholeText && allowed(codeKk()))
            return codeKk();
        if (allowed(codeKy()))
            return codeKy();
    }

    if (prior == codeKk() || prior == codeKy()) {
        if (!resolution.wholeText) {
            if (allowed(prior))
                return prior;
        } else if (c >= 1 || e < 2) {
            // With c at 0 and few Russian-shared letters, two or more in d turn the verdict to
            // Ukrainian; otherwise the prior holds.
            const QString &verdict = (c >= 1 || d < 2) ? prior : codeUk();
            if (allowed(verdict))
                return verdict;
        } else {
            // No Turkic letter and at least two Russian-shared ones: Russian wins if it leads in
            // stop words or no words were counted, and a tie keeps the prior.
            const QString &verdict = (!words || words->ruHits > words->otherHits) ? codeRu() : prior;
            if (allowed(verdict))
                return verdict;
        }
    }

    if (prior == codeRu() || prior == codeUk()) {
        const bool isRussian = prior == codeRu();
        const int own = isRussian ? e : b + d;
        const int against = isRussian ? b + d : e;
        // Leaving the prior takes a lead of at least 2. For a Russian prior with e = 3, b + d = 4
        // stays Russian and 5 switches to Ukrainian.
        if (against < own + 2) {
            // Kyrgyz can be written without its special letters, so stop words may overrule a
            // Russian prior.
            if (isRussian && wordsLeanOther && allowed(codeKy()))
                return codeKy();
            if (allowed(prior))
                return prior;
        } else {
            const QString &twin = isRussian ? codeUk() : codeRu();
            if (allowed(twin))
                return twin;
        }
    }

    if (allowed(codeUk()) && e < b + d)
        return codeUk();
    if (allowed(codeKy()) && wordsLeanOther)
        return codeKy();
    if (allowed(codeRu()))
        return codeRu();
    // Reached only when the scope excludes Russian. Such a scope holds at least one Cyrillic code,
    // so the loop finds one.
    for (const std::u16string_view code : cyrillicLanguages) {
        if (cyrillic && cyrillic->contains(QStringView(code.data(), qsizetype(code.size()))))
            return codeOf(code);
    }
    return codeRu();
}

std::optional<QString> detectLanguage(const QString &text, const ScopeCodes &scope, bool decisive,
                                      const DetectionOptions &options)
{
    // The limit bounds the work on long texts; language changes after it have no effect.
    const LowerCasedText cut(text.size() > detectionCut ? text.left(detectionCut) : text);
    const LetterCensus census = letterCensus(cut);

    const int total = census.totalLetters();
    if (total == 0)
        return std::nullopt;
    // Seven letters, or a single word of any length, are too little for a decisive answer in any
    // script.
    if (decisive && (total < 8 || census.words < 2))
        return std::nullopt;

    // The three fixed codes below are returned without consulting the scope or the prior.
    switch (scriptVote(census)) {
    case LetterScript::devanagari:
        return QStringLiteral("hi");
    case LetterScript::georgian:
        return QStringLiteral("ka");
    case LetterScript::greek:
        return QStringLiteral("el");
    case LetterScript::cyrillic: {
        // Stop words are compared against Kazakh only for a Kazakh prior; in other cases the rival
        // to Russian is Kyrgyz.
        const QString &other = options.prior == codeKk() ? codeKk() : codeKy();
        return resolveCyrillic(
            census.cyrillicClasses, scope,
            {.prior = options.prior, .wholeText = true, .words = cyrillicWordEvidence(cut, other)});
    }
    case LetterScript::latin:
        break;
    }

    const LatinScore score = scoreLatin(cut, census.distinctive, scope, census.shared, true);
    if (options.prior) {
        const int prior = latinLanguageIndex(viewOf(*options.prior));
        const ScopeCodes latinOnly = latinScope(scope);
        if (prior >= 0 && (!latinOnly || latinOnly->contains(*options.prior))) {
            const double margin = options.pinned ? 2.5 : 1.0;
            // A prior within the margin wins even in decisive mode. With a best score of 5.0 and
            // 3.0 for the prior, the gap of 2.0 keeps a pinned prior and gives up an unpinned one.
            if (score.bestScore - score.scores[std::size_t(prior)] <= margin)
                return *options.prior;
        }
    }
    // Outside decisive mode the best candidate is returned even at score 0, where it is simply the
    // first allowed language.
    if (!decisive)
        return score.bestCode();
    if (score.bestScore > 0 && score.bestScore - score.runnerUpScore >= 1.0)
        return score.bestCode();
    return std::nullopt;
}

} // namespace language_detection

QString detectLanguageCode(const QString &text, const QString &fallback)
{
    // The fallback is used only for a text without counted letters, as each other path of this
    // mode gives a code.
    return detectLanguageOrNull(text).value_or(fallback);
}

std::optional<QString> detectLanguageOrNull(const QString &text)
{
    return language_detection::detectLanguage(text, std::nullopt, false);
}

std::optional<QString> detectDecisiveLanguage(const QString &text)
{
    return language_detection::detectLanguage(text, std::nullopt, true);
}

bool readsAsOneLanguage(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    const auto isDanish = [](QStringView code) { return code == u"da"; };
    const auto isNorwegian = [](QStringView code) { return code == u"no"; };
    // Both orders are tested so that the answer does not depend on which code comes first.
    return (isDanish(a) && isNorwegian(b)) || (isNorwegian(a) && isDanish(b));
}

} // namespace kestrovale
