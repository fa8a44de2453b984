/*
 * Judges by letter counts whether a text is in a language's script, and whether an answer is a
 * believable translation of its source. Letters are counted per writing system and compared in
 * whole-number ratios. A language with no known writing systems can't be judged, so the script
 * checks let it pass, while the test for text already in the target says no. The token estimate
 * stands apart and gives callers a size to budget with.
 */
#include "kestrovale/ai/language_guard.h"

#include "writing_systems.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/domain/language_detection.h"

#include <QChar>
#include <QSet>
#include <QStringList>

namespace kestrovale {
namespace {

using enum WritingSystem;

/// Another script than the wanted ones and Latin, which `source` lacks.
bool foreignScript(WritingSystems present, WritingSystems wanted, const ScriptLetters &source)
{
    for (int i = 0; i < writingSystemCount; ++i) {
        const auto member = WritingSystem(i);
        if (present.contains(member) && !wanted.contains(member) && member != latin && source[member] == 0)
            return true;
    }
    return false;
}

/// The language part of a code, as the detector names languages.
QString baseLanguage(const QString &code)
{
    QString base = code;
    base.replace(u'_', u'-');
    return base.section(u'-', 0, 0).toLower();
}

/// The lower-cased runs of script letters. Case is mapped letter by letter,
/// so a word has as many letters as its original.
QStringList scriptWords(QStringView text)
{
    // A code point without a writing system ends the current word, and runs of them add no empty
    // words. The last word is added after the loop, as nothing need follow it.
    QStringList words;
    QString word;
    forEachCodePoint(text, [&](char32_t codePoint) {
        const char32_t lower = QChar::toLower(codePoint);
        if (writingSystemOf(lower)) {
            word.append(QChar::fromUcs4(lower));
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    });
    if (!word.isEmpty())
        words.append(word);
    return words;
}

/// The token cost of one code point, in tenths.
int tokenTenths(char32_t codePoint)
{
    // ASCII is settled before the script lookup, so spaces, digits and punctuation cost as little
    // as Latin letters. Other code points without a script cost a whole token.
    if (codePoint < 0x80)
        return 3;
    const auto system = writingSystemOf(codePoint);
    if (!system)
        return 10;
    switch (*system) {
    case latin:
        return 3;
    case cyrillic:
        return 4;
    case greek:
    case hebrew:
    case arabic:
        return 6;
    case georgian:
        return 7;
    case armenian:
    case hangul:
    case ethiopic:
    case han:
    case kana:
        return 9;
    default:
        return 7;
    }
}

} // namespace

// A single letter of a foreign script that `source` lacks fails the text, while Latin is only held
// to the half rule. For a Cyrillic language, 4 Cyrillic and 4 Latin letters pass (8 >= 8), but 3
// and 5 fail (6 < 8).
bool LanguageGuard::inScriptOf(const QString &text, const QString &language, const QString &source)
{
    const auto wanted = writingSystemsOf(language);
    if (!wanted)
        return true;
    const ScriptLetters letters = countScriptLetters(text);
    if (letters.total == 0)
        return true;
    if (foreignScript(letters.present(), *wanted, countScriptLetters(source)))
        return false;
    return 2 * letters.in(*wanted) >= letters.total;
}

// Applies the half rule alone, so a few letters of a foreign script do no harm here.
bool LanguageGuard::writtenIn(const QString &text, const QString &language)
{
    const auto wanted = writingSystemsOf(language);
    if (!wanted)
        return true;
    const ScriptLetters letters = countScriptLetters(text);
    return letters.total == 0 || 2 * letters.in(*wanted) >= letters.total;
}

bool LanguageGuard::alreadyIn(const QString &text, const QString &source, const QString &target)
{
    const auto wanted = writingSystemsOf(target);
    if (!wanted)
        return false;
    const ScriptLetters letters = countScriptLetters(text);
    if (letters.total == 0)
        return true;
    // Nine tenths of the letters must be in the target's script: 18 of 20 pass (180 < 180 is
    // false), 17 don't.
    if (10 * letters.in(*wanted) < 9 * letters.total)
        return false;
    // Script alone can't tell two languages that share it, so a decisive detection settles the
    // matter. Without one, the script is proof only if the source language doesn't use it too.
    if (const auto detected = detectDecisiveLanguage(text))
        return baseLanguage(*detected) == baseLanguage(target);
    if (const auto sourceSystems = writingSystemsOf(source))
        return !sourceSystems->intersects(*wanted);
    return false;
}

// Splits the answer's letters into copied and fresh ones, then refuses echoes, wrong scripts and
// unlikely lengths, in that order.
bool LanguageGuard::accepts(const QString &answer, const QString &source, const QString &target)
{
    const QStringView trimmed = trimTextView(answer);
    if (trimmed.isEmpty())
        return false;
    const ScriptLetters sourceLetters = countScriptLetters(source);
    const qint64 sourceTotal = sourceLetters.total;
    const auto wanted = writingSystemsOf(target);
    const WritingSystems sourcePresent = sourceLetters.present();
    // Source and target share their script: copied words may be names or terms.
    const bool same = !wanted || sourcePresent.isSubsetOf(*wanted);

    const QStringList sourceList = scriptWords(source);
    const QSet<QString> sourceWords(sourceList.begin(), sourceList.end());
    qint64 copied = 0;
    ScriptLetters fresh;
    for (const QString &word : scriptWords(trimmed)) {
        ScriptLetters wordLetters = countScriptLetters(word);
        const bool allLatin = wordLetters[latin] == wordLetters.total;
        // When the scripts differ, only all-Latin words count as copied. A source word left in
        // another script counts as fresh, so the script checks below see it.
        if (sourceWords.contains(word) && (same || allLatin)) {
            copied += wordLetters.total;
        } else {
            for (int i = 0; i < writingSystemCount; ++i)
                fresh.add(WritingSystem(i), wordLetters.of[std::size_t(i)]);
        }
    }
    const qint64 freshTotal = fresh.total;
    const qint64 total = copied + freshTotal;
    // An answer without letters, such as a bare number, fits only a source without letters, or a
    // target that can't be judged.
    if (total == 0)
        return sourceTotal == 0 || !wanted;

    // An echo: mostly the source's own words, and too few new letters.
    if (sourceTotal >= (same ? 40 : 20)) {
        // With 100 source letters in a shared script, 95 copied and 5 fresh ones are an echo: 9500
        // > 8500 and 20 < 104. With differing scripts, the source's Latin letters are left out of
        // the base, as they may rightly stay.
        const qint64 base = same ? sourceTotal : sourceTotal - sourceLetters[latin];
        const bool mostlyCopied = same ? 100 * copied > 85 * total : 2 * copied > total;
        if (mostlyCopied && 4 * freshTotal < base + 4)
            return false;
    }

    if (wanted && freshTotal > 0) {
        if (foreignScript(fresh.present(), *wanted, sourceLetters))
            return false;
        const qint64 inWanted = fresh.in(*wanted);
        // Where Latin is wanted, `inWanted` already holds its letters; subtracting them again
        // would hide foreign ones.
        const qint64 latinExtra = wanted->contains(latin) ? 0 : fresh[latin];
        // More than a tenth of the new letters in neither a wanted script nor Latin.
        if (10 * (freshTotal - inWanted - latinExtra) > freshTotal)
            return false;
        if (2 * inWanted < freshTotal)
            return false;
    }

    // Dense scripts carry several letters' meaning in one.
    const bool freshDense = fresh.present().intersects(denseWritingSystems);
    const bool sourceDense = sourcePresent.intersects(denseWritingSystems);
    // The wider factor applies when just one side is dense, whichever it is. A source of 50
    // letters allows an answer of up to 240 at factor 4, and 640 at factor 12.
    const qint64 factor = freshDense == sourceDense ? 4 : 12;
    if (total > sourceTotal * factor + 40)
        return false;
    // Short sources have no lower bound. A source of 120 letters needs at least 20 at factor 4,
    // and 7 at factor 12.
    if (sourceTotal < 40)
        return true;
    // total × factor × 1.5 < sourceTotal, in whole numbers.
    return 3 * total * factor >= 2 * sourceTotal;
}

qint64 LanguageGuard::estimatedTokens(const QString &text)
{
    qint64 tenths = 0;
    forEachCodePoint(text, [&](char32_t codePoint) { tenths += tokenTenths(codePoint); });
    // Rounds up: three ASCII letters make 9 tenths and count as 1 token, four make 12 and count as
    // 2. An empty text stays 0.
    return (tenths + 9) / 10;
}

} // namespace kestrovale
