#pragma once

#include <QList>
#include <QSet>
#include <QStringList>

#include <utility>

namespace kestrovale {

/// The words of a shown version as one run of subtitles: every word in order,
/// where each block's words begin, and which blocks show the script's own text
/// because the version left them empty.
struct SubtitleTrack {
    QStringList words;
    QList<int> blockStarts;
    QSet<int> fallbackBlocks;

    /// A track of the given blocks' words, none of them a fallback.
    static SubtitleTrack ofWords(const QList<QStringList> &blocks);

    struct BlockWords {
        int count = 0; ///< words of the block
        int first = 0; ///< index in `words` of its first word
        friend bool operator==(const BlockWords &, const BlockWords &) = default;
    };
    /// The words of block `block`; none (at the end of the track) for a block the
    /// track does not know.
    BlockWords blockWords(int block) const;

    friend bool operator==(const SubtitleTrack &, const SubtitleTrack &) = default;
};

/// The whitespace-separated words of a text, empty pieces dropped.
QStringList versionWordsOf(const QString &text);

/// Sentences of a word list as [start, end) spans: a word ends a sentence when its
/// last character, past closing quotes and brackets, is a full stop, question or
/// exclamation mark or ellipsis (also the CJK ones); words after the last one form
/// a last sentence.
QList<std::pair<int, int>> sentenceSpans(const QStringList &words);

/// The index in `versionWords` that goes with having read `read` of the `tokens`
/// tokens of a block whose own text is `sourceWords`: sentence by sentence when
/// both sides have the same number of sentences (two or more), else in proportion
/// over the whole block.
int versionWordAt(const QStringList &sourceWords, int tokens, int read, const QStringList &versionWords);

} // namespace kestrovale
