#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace kestrovale {

// The languages of the paragraphs of one script, and of the words of its
// mixed paragraphs. Paragraph verdicts are strict and lean on the script's
// language, so a paragraph leaves it only on clear evidence. Verdicts and
// word languages are remembered per thread, keyed by the paragraph text, so
// a script read again costs only lookups; a worker thread's memos reach the
// user-interface thread as an export that is copied across and imported.

/// The verdict of a paragraph that mixes languages that do not read as one.
inline constexpr QStringView mixedLanguageCode = u"mul";

/// One language code or "mul" per paragraph (an empty list for none).
/// Paragraphs without a verdict of their own take the language of the
/// paragraph before them; leading ones the first verdict after them, and all
/// of them `languageCode` when no paragraph has a verdict.
QStringList detectParagraphLanguages(const QStringList &paragraphs, const std::optional<QStringList> &scope,
                                     const QString &languageCode, bool pinned = false);

/// True when the paragraph's first 4000 code units carry clear evidence of
/// two languages that do not read as one.
bool detectMixedParagraph(const QString &paragraph, const std::optional<QStringList> &scope,
                          const QString &prior, bool pinned);

/// One language per word, or none where a run of words carries too little
/// evidence. A run is a stretch of words of one script within one sentence.
QList<std::optional<QString>> detectWordLanguages(const QStringList &words, const QString &languageCode);

/// One language per word: a stretch without a verdict between two words of
/// the same foreign stretch takes the language before it, any other takes
/// `languageCode`.
QStringList resolveWordLanguages(const QStringList &words, const QString &languageCode);

/// The remembered word languages of a paragraph split at white space (a
/// leading or trailing space gives an empty first or last word).
QStringList resolveParagraphWords(const QString &paragraph, const QString &languageCode);

/// What a paragraph verdict or its word languages are remembered under.
struct ParagraphVerdictKey {
    QString text;
    QString languageCode; ///< the prior
    bool pinned = false;
    QString scopeKey; ///< "*" for any language, else the sorted codes joined by ","
    friend bool operator==(const ParagraphVerdictKey &, const ParagraphVerdictKey &) = default;
};

struct ParagraphVerdictEntry {
    ParagraphVerdictKey key;
    qsizetype weight = 1;
    std::optional<QString> verdict;
    friend bool operator==(const ParagraphVerdictEntry &, const ParagraphVerdictEntry &) = default;
};

struct ParagraphWordsEntry {
    ParagraphVerdictKey key;
    qsizetype weight = 1;
    QStringList languages;
    friend bool operator==(const ParagraphWordsEntry &, const ParagraphWordsEntry &) = default;
};

/// A copy of this thread's two memos, least recently used first.
struct ParagraphVerdictExport {
    /// The language hints the detection was given. No verdict reads them
    /// and the background language job gives none; the export carries them
    /// so that the side that imports it sees what the verdicts were made with.
    QStringList hints;
    QList<ParagraphVerdictEntry> verdicts;
    QList<ParagraphWordsEntry> words;
};

ParagraphVerdictExport exportParagraphVerdicts(const QStringList &hints = {});

/// Remembers every entry in list order, so the imported entries keep their
/// recency order and become newer than what this thread held. The hints are
/// not applied.
void importParagraphVerdicts(const ParagraphVerdictExport &verdicts);

} // namespace kestrovale
