#pragma once

#include <QString>

#include <optional>

namespace kestrovale {

/// The longest title dictation writes, in user-perceived characters
/// (extended grapheme clusters).
inline constexpr qsizetype kDictatedTitleLimit = 300;

/// A title with dictated words in it, and the caret after them.
struct DictatedTitle {
    qsizetype caret = 0;
    QString text;

    friend bool operator==(const DictatedTitle &, const DictatedTitle &) = default;
};

/// Dictated words as title words: white space collapsed to single spaces and
/// trimmed, and a final full stop or danda left off unless it ends an
/// ellipsis or a dotted abbreviation («U.S.», «e.g.»).
QString dictatedTitleWords(const QString &words);

/// The title with the dictated words spliced in at `offset` (clamped; the
/// end when none), shortened from their end so that the title stays within
/// the limit. A title that has no room takes no words and keeps its caret.
DictatedTitle insertDictatedTitle(const QString &title, std::optional<qsizetype> offset, const QString &words,
                                  const QString &languageCode);

} // namespace kestrovale
