/*
 * Joins a recognised phrase to the text before it, with a capital after a finished sentence, and
 * tells whether the text behind it needs a space.
 */
#include "kestrovale/dictation/dictation_join.h"

#include "code_points.h"
#include "kestrovale/dictation/dictation_casing.h"
#include "kestrovale/dictation/dictation_characters.h"

namespace kestrovale {

using namespace dictation_detail;

bool endsSentence(QStringView text)
{
    // Looks for the mark behind trailing white space and closers; a text of nothing else leaves
    // end at 0 and ends no sentence.
    qsizetype end = skipBackward(text, text.size(), isDictationSpace);
    end = skipBackward(text, end, isSentenceCloser);
    return end > 0 && isSentenceMark(codePointBefore(text, end));
}

QString joinDictatedPhrases(const QString &head, const QString &phrase, const QString &languageCode)
{
    if (isDictationBlank(phrase))
        return head;
    const qsizetype contentEnd = skipBackward(head, head.size(), isDictationSpace);
    const QStringView trailing = QStringView(head).sliced(contentEnd);
    const bool lineBreak = skipForward(trailing, 0, [](char32_t c) { return !isDictationLineBreak(c); })
        < trailing.size();
    if (contentEnd == 0)
        return lineBreak ? head + phrase : phrase;
    // Without a line break the head's trailing white space shrinks to one space: "One.  " and
    // "two" give "One. Two", whereas "One.\n" is kept whole and gives "One.\nTwo".
    const QString joining = endsSentence(head) ? capitalizeFirst(phrase, languageCode) : phrase;
    if (lineBreak)
        return head + joining;
    return head.first(contentEnd) + u' ' + joining;
}

bool spaceBeforeRest(QStringView rest, bool lastVisible)
{
    if (rest.isEmpty())
        return false;
    const char32_t first = codePointAt(rest, 0);
    if (isDictationSpace(first) || isNoSpaceBefore(first))
        return false;
    return !(lastVisible && isQuoteClosingAfterWord(first));
}

} // namespace kestrovale
