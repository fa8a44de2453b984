/*
 * Pairs a version of a script, one text per paragraph, with the script's tokens, so that the
 * reader's position can be shown as a word of that version. The factory checks that both sides
 * match and fills blank blocks with the source text. After that, subtitleAt finds the block from
 * the token ranges, and the word inside it from a track that is built at the first request and
 * then kept. The blocks, their token ranges and the source words all share the paragraph index,
 * and the lookups rely on that.
 */
#include "kestrovale/prompter/version/screen_version.h"

namespace kestrovale {

namespace {

/// The block the reader is in by tokens alone: the first spoken block not yet read
/// to its end, else the last spoken one.
std::optional<int> blockAtCount(const QList<BlockRange> &ranges, int count)
{
    std::optional<int> last;
    for (int block = 0; block < ranges.size(); ++block) {
        if (ranges[block].count == 0)
            continue;
        // With ranges of 5, 0 and 4 tokens, a count of 4 gives block 0, a count of 5 skips the
        // empty block and gives block 2, and a count of 9 falls through to the last spoken block,
        // 2 again.
        if (ranges[block].first + ranges[block].count > count)
            return block;
        last = block;
    }
    return last;
}

} // namespace

ScreenVersion::ScreenVersion(std::shared_ptr<const ScriptVersionMessage> message,
                             const TokenizedScript *tokenized, QString language,
                             QList<VersionBlockText> blocks, QList<BlockRange> ranges,
                             QList<QStringList> sourceWords)
    : m_message(std::move(message)), m_tokenized(tokenized), m_language(std::move(language)),
      m_blocks(std::move(blocks)), m_follower(std::move(ranges)), m_sourceWords(std::move(sourceWords))
{
}

std::shared_ptr<ScreenVersion> ScreenVersion::of(const std::shared_ptr<ScreenVersion> &previous,
                                                 const std::shared_ptr<const ScriptVersionMessage> &message,
                                                 const QString &language,
                                                 const QList<VersionParagraph> &paragraphs,
                                                 const TokenizedScript &tokenized)
{
    if (paragraphs.isEmpty() || !message)
        return nullptr;
    // Compared by address. Giving back the same object keeps its follower and the subtitles
    // already built.
    if (previous && previous->m_message == message && previous->m_tokenized == &tokenized)
        return previous;
    // Blocks and paragraphs are paired by index alone, so unequal numbers leave no way to match
    // them.
    if (message->blocks.size() != paragraphs.size())
        return nullptr;

    QList<VersionBlockText> blocks;
    QList<bool> kept;
    QList<QStringList> sourceWords;
    blocks.reserve(paragraphs.size());
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString &translated = message->blocks[i];
        // A blank translation keeps its place in the list, with the source text standing in and
        // marked as a fallback.
        if (!translated.trimmed().isEmpty())
            blocks.append({translated, false});
        else
            blocks.append({paragraphs[i].text, true});
        kept.append(paragraphs[i].kept);
        sourceWords.append(versionWordsOf(paragraphs[i].text));
    }
    return std::shared_ptr<ScreenVersion>(new ScreenVersion(message, &tokenized, language, std::move(blocks),
                                                            blockRangesOf(tokenized, kept),
                                                            std::move(sourceWords)));
}

std::optional<BlockProgress> ScreenVersion::follow(std::optional<int> position)
{
    return m_follower.follow(position);
}

const SubtitleTrack &ScreenVersion::subtitles()
{
    if (!m_subtitles) {
        SubtitleTrack track;
        const QList<BlockRange> &ranges = m_follower.ranges();
        for (int block = 0; block < m_blocks.size(); ++block) {
            // Added even for a block that is skipped below, so that the starts stay indexed by
            // block; a skipped block simply has no words.
            track.blockStarts.append(int(track.words.size()));
            if (block < ranges.size() && ranges[block].count == 0)
                continue;
            track.words.append(versionWordsOf(m_blocks[block].text));
            if (m_blocks[block].fallback)
                track.fallbackBlocks.insert(block);
        }
        m_subtitles = std::move(track);
    }
    return *m_subtitles;
}

std::optional<int> ScreenVersion::subtitleAt(std::optional<int> position)
{
    const int count = position ? *position + 1 : 0;
    const QList<BlockRange> &ranges = m_follower.ranges();
    const std::optional<int> block = blockAtCount(ranges, count);
    if (!block)
        return std::nullopt;
    const SubtitleTrack &track = subtitles();
    const SubtitleTrack::BlockWords words = track.blockWords(*block);
    // Gives the place where the block's words would start, which can be one past the last word of
    // the track.
    if (words.count == 0)
        return words.first;
    const QStringList trackWords = track.words.mid(words.first, words.count);
    // A fallback block shows the source text itself, so the same words serve for both sides and
    // the mapping runs word for word.
    const QStringList &source = m_blocks[*block].fallback ? trackWords : m_sourceWords[*block];
    const BlockRange &range = ranges[*block];
    // The tokens read within the block. When all is read this equals the range's count, 4 of 4 for
    // instance, and versionWordAt holds it to the last token.
    return words.first + versionWordAt(source, range.count, count - range.first, trackWords);
}

// Numbers the spoken blocks only: with ranges of 5, 0 and 4 tokens, block 2 in "de" reads "DE ·
// §2". A silent block shows the number of the spoken one before it.
QString ScreenVersion::captionAt(int block) const
{
    const QList<BlockRange> &ranges = m_follower.ranges();
    int spoken = 0;
    for (int i = 0; i <= block && i < ranges.size(); ++i)
        if (ranges[i].count > 0)
            ++spoken;
    return m_language.toUpper() + QStringLiteral(" · §") + QString::number(spoken);
}

bool ScreenVersion::rightToLeft() const
{
    return isRightToLeftLanguage(m_language);
}

bool isRightToLeftLanguage(const QString &language)
{
    static const QStringList rightToLeft{QStringLiteral("ar"), QStringLiteral("he"), QStringLiteral("fa"),
                                         QStringLiteral("ur"), QStringLiteral("yi"), QStringLiteral("ps"),
                                         QStringLiteral("sd"), QStringLiteral("ug"), QStringLiteral("dv")};
    // A regional code ("ar-EG", "fa_IR") is written as its language is.
    const QString base = language.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    // Only the lower-cased part before the first hyphen or underscore is compared, so "AR-EG"
    // matches too.
    return rightToLeft.contains(base);
}

} // namespace kestrovale
