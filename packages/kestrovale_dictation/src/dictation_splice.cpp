#include "kestrovale/dictation/dictation_splice.h"

#include "code_points.h"
#include "kestrovale/dictation/dictation_casing.h"
#include "kestrovale/dictation/dictation_characters.h"
#include "kestrovale/dictation/dictation_join.h"

#include <algorithm>
#include <utility>

namespace kestrovale {

using namespace dictation_detail;

namespace {

/// A line break, then only spaces and tabs up to the end.
bool endsWithOpenLine(QStringView text)
{
    const qsizetype i = skipBackward(text, text.size(), isSpaceOrTab);
    return i > 0 && isDictationLineBreak(codePointBefore(text, i));
}

/// Spaces and tabs, then a line break.
bool startsWithLineEnd(QStringView text)
{
    const qsizetype i = skipForward(text, 0, isSpaceOrTab);
    return i < text.size() && isDictationLineBreak(codePointAt(text, i));
}

/// A line feed, spaces and tabs, a line feed, spaces and tabs, the end.
bool endsWithBlankLine(QStringView text)
{
    qsizetype i = skipBackward(text, text.size(), isSpaceOrTab);
    if (i == 0 || text[i - 1] != u'\n')
        return false;
    i = skipBackward(text, i - 1, isSpaceOrTab);
    return i > 0 && text[i - 1] == u'\n';
}

/// Spaces and tabs, a line feed, spaces and tabs, a line feed.
bool startsWithBlankLine(QStringView text)
{
    qsizetype i = skipForward(text, 0, isSpaceOrTab);
    if (i == text.size() || text[i] != u'\n')
        return false;
    i = skipForward(text, i + 1, isSpaceOrTab);
    return i < text.size() && text[i] == u'\n';
}

} // namespace

qsizetype dictationInsertAt(const QString &text, DictationSelection selection)
{
    if (selection.start < 0 || selection.end < 0)
        return text.size();
    return std::min(std::max(selection.start, selection.end), text.size());
}

DictationSplice::DictationSplice(const QString &text, qsizetype insertAt, QString languageCode)
    : m_languageCode(std::move(languageCode))
{
    const qsizetype at = std::clamp<qsizetype>(insertAt, 0, text.size());
    m_before = text.first(at);
    m_after = text.sliced(at);
    m_head = m_before;
    const bool betweenLines = endsWithOpenLine(m_before) && startsWithLineEnd(m_after);
    m_breakBefore = betweenLines && !endsWithBlankLine(m_before);
    m_breakAfter = betweenLines && !startsWithBlankLine(m_after);
    m_inside = !betweenLines && !isDictationBlank(m_after);
    const bool lastVisible = !m_before.isEmpty()
        && !isDictationSpace(codePointBefore(m_before, m_before.size()));
    m_spaced = spaceBeforeRest(m_after, lastVisible);
}

void DictationSplice::add(const QString &phrase)
{
    if (isDictationBlank(phrase))
        return;
    m_head = joined(m_head, phrase);
    m_added = true;
}

QString DictationSplice::joined(const QString &head, const QString &phrase) const
{
    // The first phrase between two lines starts a paragraph of its own.
    const QString opened = !m_added && m_breakBefore ? head + u'\n' : head;
    if (m_inside && !isDictationBlank(opened) && !endsSentence(opened))
        return joinDictatedPhrases(opened, lowerFirst(phrase, m_languageCode), m_languageCode);
    return joinDictatedPhrases(opened, phrase, m_languageCode);
}

QString DictationSplice::fitEnd(QString value) const
{
    if (!m_inside)
        return value;
    // The rest's first character, where a line end counts as the space
    // before it and a rest opening on a line end leaves the value alone.
    const qsizetype i = skipForward(m_after, 0, isSpaceOrTab);
    char32_t next = 0;
    if (i < m_after.size() && !isDictationLineBreak(codePointAt(m_after, i)))
        next = codePointAt(m_after, i);
    else if (i > 0)
        next = m_after[i - 1].unicode();
    else
        return value;
    if (isAbsorbingPunctuation(next)) // the text's own punctuation wins
        value.truncate(skipBackward(value, value.size(), isAbsorbingPunctuation));
    else if (!isUpperLetter(next)) // the sentence goes on
        value.truncate(skipBackward(value, value.size(), isContinuingStop));
    return value;
}

DictationComposition DictationSplice::unchanged() const
{
    return DictationComposition{.caret = m_before.size(),
                                .restAt = m_before.size(),
                                .text = m_before + m_after};
}

DictationComposition DictationSplice::compose(const QString &pending) const
{
    const QString words = isDictationBlank(pending) ? QString() : pending;
    if (!m_added && words.isEmpty())
        return unchanged();
    const QString joinedText = words.isEmpty() ? m_head : joined(m_head, words);
    // Casing keeps lengths, so the pending words are the joined text's end.
    const qsizetype pendingStart = joinedText.size() - words.size();
    const QString fitted = fitEnd(joinedText);
    if (trimDictationEnd(fitted).size() <= trimDictationEnd(m_before).size())
        return unchanged();
    QString separator;
    if (m_breakAfter)
        separator = QStringLiteral("\n");
    else if (m_spaced && !isDictationSpace(codePointBefore(fitted, fitted.size())))
        separator = QStringLiteral(" ");
    DictationComposition result{.caret = fitted.size(),
                                .restAt = fitted.size() + separator.size(),
                                .text = fitted + separator + m_after};
    if (!words.isEmpty() && pendingStart < result.caret)
        result.tail = TextSpan{pendingStart, result.caret};
    return result;
}

} // namespace kestrovale
