/*
 * Turns dictated words into title text and places them in an existing title at a caret. The words
 * are first reduced to single-spaced text, usually without their final stop, and then joined to
 * the title through DictationSplice. When the result has more than kDictatedTitleLimit graphemes,
 * the words are shortened and joined again, not the title.
 */
#include "kestrovale/dictation/dictated_title.h"

#include "code_points.h"
#include "kestrovale/dictation/dictation_characters.h"
#include "kestrovale/dictation/dictation_splice.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace kestrovale {

using namespace dictation_detail;

namespace {

QString collapseDictationSpace(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = skipForward(text, 0, isDictationSpace);
    while (i < text.size()) {
        const qsizetype wordEnd = skipForward(text, i, [](char32_t c) { return !isDictationSpace(c); });
        if (!out.isEmpty())
            out += u' ';
        out += text.sliced(i, wordEnd - i);
        i = skipForward(text, wordEnd, isDictationSpace);
    }
    return out;
}

bool isAllLetters(QStringView text)
{
    return !text.isEmpty() && skipForward(text, 0, isLetter) == text.size();
}

/// Letters, then groups of "." and letters, then a final "." as the last
/// word: «U.S.», «e.g.».
bool endsWithDottedAbbreviation(QStringView text)
{
    if (!text.endsWith(u'.'))
        return false;
    // Relies on collapsed white space, so a plain space is the only separator; without one,
    // lastIndexOf gives -1 and the whole text is the word.
    const qsizetype space = text.lastIndexOf(u' ');
    const QStringView word = text.sliced(space + 1).chopped(1);
    qsizetype groups = 0;
    for (const QStringView group : word.tokenize(u'.')) {
        if (!isAllLetters(group))
            return false;
        ++groups;
    }
    // «U.S.» gives the groups U and S and counts as an abbreviation; «Done.» gives one group, so
    // its stop can go.
    return groups >= 2;
}

// The end offset of each grapheme, so the list's size is the grapheme count and entry n - 1 is
// where the first n graphemes end.
QList<qsizetype> graphemeBoundaries(const QString &text)
{
    QList<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        boundaries.append(at);
    return boundaries;
}

} // namespace

QString dictatedTitleWords(const QString &words)
{
    QString out = collapseDictationSpace(words);
    if (out.isEmpty() || !isTitleStop(codePointBefore(out, out.size())))
        return out;
    const QStringView beforeStop = QStringView(out).chopped(1);
    if (beforeStop.endsWith(u'.') || beforeStop.endsWith(u'\u2026') || endsWithDottedAbbreviation(out))
        return out;
    // White space before the stop goes with it: «Hello .» becomes «Hello».
    out.truncate(skipBackward(out, out.size() - 1, isDictationSpace));
    return out;
}

DictatedTitle insertDictatedTitle(const QString &title, std::optional<qsizetype> offset, const QString &words,
                                  const QString &languageCode)
{
    const qsizetype at = std::clamp<qsizetype>(offset.value_or(title.size()), 0, title.size());
    QString fitting = dictatedTitleWords(words);
    while (!fitting.isEmpty()) {
        DictationSplice splice(title, at, languageCode);
        splice.add(fitting);
        const DictationComposition composed = splice.compose();
        const qsizetype excess = graphemeBoundaries(composed.text).size() - kDictatedTitleLimit;
        if (excess <= 0)
            return DictatedTitle{.caret = composed.caret, .text = composed.text};
        // Each round removes at least one grapheme, so the loop ends. With 10 graphemes of words
        // and an excess of 3, the first 7 stay; they are tidied again because the cut may leave a
        // space or stop at the end, and spliced afresh.
        const QList<qsizetype> wordBoundaries = graphemeBoundaries(fitting);
        const qsizetype keep = wordBoundaries.size() - excess;
        fitting = dictatedTitleWords(keep > 0 ? fitting.first(wordBoundaries[keep - 1]) : QString());
    }
    // Reached when the words are blank or no part of them fits.
    return DictatedTitle{.caret = at, .text = title};
}

} // namespace kestrovale
