#pragma once

#include <QString>
#include <QStringView>

namespace kestrovale {

// How one dictated phrase meets the text before and after it.

/// True when the text ends with a sentence mark, any closers (quotes,
/// brackets) and any white space: «Done.», «Why?)  ».
bool endsSentence(QStringView text);

/// The head followed by the phrase: a blank phrase changes nothing; after
/// a sentence end the phrase starts with a capital; trailing white space
/// without a line break becomes one space, while after a line break the
/// phrase starts the new line. A blank head without a line break is
/// dropped. The phrase is never trimmed or lowered here.
QString joinDictatedPhrases(const QString &head, const QString &phrase, const QString &languageCode);

/// Whether a space goes between dictated text and the rest of the text:
/// not before white space or closing punctuation, and not before a closing
/// quote that directly follows a word (`lastVisible`: the text before the
/// insert point ends in a visible character).
bool spaceBeforeRest(QStringView rest, bool lastVisible);

} // namespace kestrovale
