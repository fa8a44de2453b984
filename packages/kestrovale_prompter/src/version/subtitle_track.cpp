/*
 * Splits texts into words and sentences, and finds the word of a version that corresponds to how
 * far its source has been read. A track holds the words of all its blocks end to end, with each
 * block's first index beside them. The mapping goes sentence by sentence where both texts have
 * equally many, and by plain proportion otherwise.
 */
#include "kestrovale/prompter/version/subtitle_track.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

bool isClosing(QChar c)
{
    static const QString closing = QStringLiteral("»”\"'’)]");
    return closing.contains(c);
}

bool endsSentence(const QString &word)
{
    static const QString marks = QStringLiteral(".!?…。！？");
    qsizetype end = word.size();
    // Steps back over closing quotes and brackets, so that a full stop inside them still ends the
    // sentence.
    while (end > 0 && isClosing(word[end - 1]))
        --end;
    return end > 0 && marks.contains(word[end - 1]);
}

int roundHalfAway(double value)
{
    return int(std::round(value));
}

} // namespace

SubtitleTrack SubtitleTrack::ofWords(const QList<QStringList> &blocks)
{
    SubtitleTrack track;
    for (const QStringList &block : blocks) {
        track.blockStarts.append(int(track.words.size()));
        track.words.append(block);
    }
    return track;
}

SubtitleTrack::BlockWords SubtitleTrack::blockWords(int block) const
{
    // A block outside the track gives the whole track, not an empty range.
    if (block < 0 || block >= blockStarts.size())
        return {0, int(words.size())};
    const int first = blockStarts[block];
    const int end = block + 1 < blockStarts.size() ? blockStarts[block + 1] : int(words.size());
    return {end - first, first};
}

QStringList versionWordsOf(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    // Skipping empty parts makes a blank text give no words rather than one empty word.
    return text.trimmed().split(space, Qt::SkipEmptyParts);
}

QList<std::pair<int, int>> sentenceSpans(const QStringList &words)
{
    QList<std::pair<int, int>> spans;
    int start = 0;
    for (int i = 0; i < words.size(); ++i) {
        if (endsSentence(words[i])) {
            spans.append({start, i + 1});
            start = i + 1;
        }
    }
    // Words after the last end mark form a sentence of their own: five words with a mark on the
    // third give 0 to 3 and 3 to 5, ends excluded.
    if (start < words.size())
        spans.append({start, int(words.size())});
    return spans;
}

int versionWordAt(const QStringList &sourceWords, int tokens, int read, const QStringList &versionWords)
{
    if (versionWords.isEmpty() || tokens <= 0)
        return 0;
    const int clampedRead = std::clamp(read, 0, tokens - 1);
    const int sourceCount = int(sourceWords.size());
    // Tokens and source words can differ in number, so the position is scaled: token 5 of 10 over
    // 8 words is 4.0.
    const double v = sourceWords.isEmpty() || sourceCount == tokens
        ? double(clampedRead)
        : double(clampedRead) * sourceCount / tokens;

    if (!sourceWords.isEmpty()) {
        const auto source = sentenceSpans(sourceWords);
        const auto version = sentenceSpans(versionWords);
        if (source.size() == version.size() && source.size() >= 2) {
            qsizetype sentence = source.size() - 1;
            for (qsizetype i = 0; i < source.size(); ++i) {
                if (source[i].second > v) {
                    sentence = i;
                    break;
                }
            }
            const auto [s0, s1] = source[sentence];
            const auto [t0, t1] = version[sentence];
            // A source sentence of one word would make the division below one by zero.
            if (t1 - t0 < 2 || s1 - s0 <= 1)
                return t0;
            // First word maps to first and last to last. With source words 4 to 10 and version
            // words 3 to 7, ends excluded, position 6 gives 2 * 3 / 5 = 1.2, rounded to 1, so word
            // 4.
            const int within = roundHalfAway((v - s0) * (t1 - t0 - 1) / (s1 - s0 - 1));
            return t0 + std::clamp(within, 0, t1 - t0 - 1);
        }
    }

    // Without source words the position above was left in tokens, so the length must be counted in
    // tokens as well.
    const int a = sourceWords.isEmpty() ? tokens : sourceCount;
    const int length = int(versionWords.size());
    if (length <= 1 || a <= 1)
        return 0;
    return std::clamp(roundHalfAway(v * (length - 1) / (a - 1)), 0, length - 1);
}

} // namespace kestrovale
