#pragma once

// The pieces of the paragraph detector that the script languages and the
// background reseeding reach directly: the per-thread memos, the scope key,
// the evidence spans and the span vote.

#include "kestrovale/domain/content_memo.h"
#include "kestrovale/domain/paragraph_languages.h"

#include "language_detection_internal.h"

#include <QHashFunctions>

namespace kestrovale::language_detection {

struct ParagraphVerdictKeyHash {
    size_t operator()(const ParagraphVerdictKey &key) const noexcept
    {
        return qHashMulti(0, key.text, key.languageCode, key.pinned, key.scopeKey);
    }
};

inline constexpr qsizetype paragraphVerdictsCapacity = 8 * 1024 * 1024;
inline constexpr qsizetype paragraphWordsCapacity = 2 * 1024 * 1024;

/// The two memos of one thread: paragraph verdicts and the word languages
/// of paragraphs, both weighted by the paragraph's length.
struct ParagraphMemos {
    ContentMemo<ParagraphVerdictKey, std::optional<QString>, ParagraphVerdictKeyHash> verdicts{
        paragraphVerdictsCapacity};
    /// Keys always carry `pinned` false and the scope key "*".
    ContentMemo<ParagraphVerdictKey, QStringList, ParagraphVerdictKeyHash> words{paragraphWordsCapacity};
};

/// The calling thread's memos, made on first use.
ParagraphMemos &paragraphMemos();

/// Gives the calling thread empty memos of its own while it lives, and the
/// earlier ones back after. Pool threads run many jobs one after another, so
/// a background job that must start from nothing, and must not leave its
/// entries behind, runs inside one of these.
class ScopedParagraphMemos
{
public:
    ScopedParagraphMemos();
    ~ScopedParagraphMemos();
    ScopedParagraphMemos(const ScopedParagraphMemos &) = delete;
    ScopedParagraphMemos &operator=(const ScopedParagraphMemos &) = delete;

private:
    ParagraphMemos m_memos;
    ParagraphMemos *m_previous;
};

/// "*" for no scope; otherwise the codes sorted by code unit, joined by ",".
QString scopeKey(const ScopeCodes &scope);

/// Runs of words of one script within one sentence, one at a time. Words are
/// what lies between white space and sentence breaks, punctuation included;
/// words without a letter of the five scripts are dropped.
class EvidenceSpans
{
public:
    explicit EvidenceSpans(QStringView text);

    /// Moves to the next span; false when the text has none left.
    bool next();
    /// The current span: its words joined by single spaces.
    const QString &span() const { return m_span; }

private:
    void endWord(qsizetype end);
    void endSentence();

    QStringView m_text;
    qsizetype m_position = 0;
    qsizetype m_wordStart = -1; ///< -1 outside a word
    bool m_finished = false;
    QString m_building;
    std::optional<LetterScript> m_buildingScript;
    /// Spans completed by the last step: at most two (one closed by a word of
    /// another script, one by the sentence break right after it).
    QStringList m_completed;
    QString m_span;
};

struct SpanVote {
    bool decided = false;
    std::optional<QString> language;
    friend bool operator==(const SpanVote &, const SpanVote &) = default;
};

/// The vote of one span of one script. Undecided when the span is under two
/// words or eight letters, or its Latin evidence is thin; a Latin span
/// leaves the prior only on a lead of `spanLeaveMargin`.
SpanVote spanVote(const QString &span, const ScopeCodes &scope, const QString &prior, bool pinned);

/// The lead a Latin span of `words` words needs over the prior to leave it.
double spanLeaveMargin(int words, bool pinned);

/// One language per word from the raw word languages: a stretch without one
/// between two foreign words takes the language before it, any other
/// stretch `languageCode`.
QStringList fillWordLanguageGaps(const QList<std::optional<QString>> &raw, const QString &languageCode);

/// Sentence breaks of the paragraph detector: newline ! . : ; ? … danda,
/// double danda and the dashes U+2012 to U+2015.
constexpr bool isSentenceBreak(char16_t unit) noexcept
{
    switch (unit) {
    case u'\n':
    case u'!':
    case u'.':
    case u':':
    case u';':
    case u'?':
    case 0x0964:
    case 0x0965:
    case 0x2026:
        return true;
    default:
        return unit >= 0x2012 && unit <= 0x2015;
    }
}

} // namespace kestrovale::language_detection
