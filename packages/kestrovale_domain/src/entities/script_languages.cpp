/*
 * Works out a script's languages from one verdict per paragraph. An unpinned script whose dominant
 * verdict differs from its language code is detected a second time with that dominant as the
 * prior. `Script` runs this on the first read and keeps the result in its body, unless
 * `adoptLanguages` has put one there already.
 */
#include "kestrovale/domain/script_languages.h"

#include "kestrovale/domain/language_detection.h"
#include "kestrovale/domain/paragraph_languages.h"
#include "kestrovale/domain/script.h"

#include "language/language_detection_internal.h"
#include "script_languages_internal.h"

#include <algorithm>

namespace kestrovale {

namespace script_languages {

namespace {

// Keeps the order of first appearance; empty when every verdict is mixed.
QStringList distinctBases(const QStringList &verdicts)
{
    QStringList bases;
    for (const QString &verdict : verdicts) {
        if (verdict != mixedLanguageCode && !bases.contains(verdict))
            bases.append(verdict);
    }
    return bases;
}

} // namespace

QString dominantLanguage(const QStringList &verdicts, const QString &fallback)
{
    // At most a few dozen distinct languages: plain lists do.
    QStringList languages;
    QList<int> counts;
    for (const QString &verdict : verdicts) {
        if (verdict == mixedLanguageCode)
            continue;
        if (const qsizetype index = languages.indexOf(verdict); index >= 0) {
            ++counts[index];
        } else {
            languages.append(verdict);
            counts.append(1);
        }
    }
    if (languages.isEmpty())
        return fallback;

    // Verdicts en 4, da 3, no 2 pool to en 4, da 5, no 5: da beats en, then holds against no
    // because its own count is 3 to 2.
    const auto pooled = [&](qsizetype of) {
        int sum = 0;
        for (qsizetype other = 0; other < languages.size(); ++other) {
            if (readsAsOneLanguage(languages[other], languages[of]))
                sum += counts[other];
        }
        return sum;
    };
    qsizetype best = 0;
    int bestPooled = pooled(0);
    for (qsizetype candidate = 1; candidate < languages.size(); ++candidate) {
        const int candidatePooled = pooled(candidate);
        // Both comparisons are strict, so on a full tie the language seen first stays.
        if (candidatePooled > bestPooled
            || (candidatePooled == bestPooled && counts[candidate] > counts[best])) {
            best = candidate;
            bestPooled = candidatePooled;
        }
    }
    return languages[best];
}

std::optional<QStringList> onlyScopeLanguages(const LanguageScope &scope)
{
    if (scope.isAny())
        return std::nullopt;
    return scope.codes();
}

QStringList paragraphTexts(const Script &script)
{
    QStringList texts;
    texts.reserve(script.paragraphs().size());
    for (const ScriptParagraph &paragraph : script.paragraphs())
        texts.append(paragraph.text);
    return texts;
}

qsizetype detectionCost(const QString &paragraph)
{
    // Not 0, as the work counts take a reading with a total of 0 to have nothing new to detect.
    if (paragraph.isEmpty())
        return 1;
    return std::min(paragraph.size(), language_detection::detectionCut);
}

} // namespace script_languages

ScriptLanguages ScriptLanguages::detect(const std::optional<QStringList> &scopeLanguages,
                                        const QStringList &paragraphTexts, bool pinned,
                                        const QString &languageCode,
                                        const OrderedMap<QString> &languageVariants)
{
    using script_languages::dominantLanguage;

    QStringList verdicts = detectParagraphLanguages(paragraphTexts, scopeLanguages, languageCode, pinned);
    QString dominant = dominantLanguage(verdicts, languageCode);
    // With only mixed verdicts the dominant falls back to `languageCode`, so no second pass runs.
    if (!pinned && dominant != languageCode) {
        // The first pass leaned on a language the text is mostly not in;
        // lean on the one it is in and count again.
        verdicts = detectParagraphLanguages(paragraphTexts, scopeLanguages, dominant);
        // The first dominant is now the fallback and stands if this pass finds only mixed
        // paragraphs. There is no third pass, even if the dominant changes again.
        dominant = dominantLanguage(verdicts, dominant);
    }

    ScriptLanguages languages;
    languages.languageCode = languageCode;
    // Must come before `dominant` is moved from. A pin decides only the primary language;
    // `dominant` still reports what the verdicts say.
    languages.primaryLanguage = pinned ? languageCode : dominant;
    languages.dominant = std::move(dominant);
    // Reads the verdicts, so it has to run before they are moved into `paragraphLanguages`.
    languages.distinctBases = script_languages::distinctBases(verdicts);
    languages.paragraphLanguages = std::move(verdicts);
    languages.languageVariants = languageVariants;
    return languages;
}

const ScriptLanguages &Script::languages() const
{
    if (!m_body->languages) {
        m_body->languages = ScriptLanguages::detect(script_languages::onlyScopeLanguages(scope()),
                                                    script_languages::paragraphTexts(*this),
                                                    primaryLanguagePinned(), languageCode(),
                                                    languageVariants());
    }
    return *m_body->languages;
}

void Script::adoptLanguages(ScriptLanguages languages) const
{
    // Languages already present win, so a reference handed out by `languages()` is not
    // overwritten.
    if (!m_body->languages)
        m_body->languages = std::move(languages);
}

const QString &Script::primaryLanguage() const
{
    // A pinned script answers without starting detection.
    if (primaryLanguagePinned())
        return languageCode();
    return languages().primaryLanguage;
}

const QStringList &Script::paragraphLanguages() const
{
    return languages().paragraphLanguages;
}

} // namespace kestrovale
