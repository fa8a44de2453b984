#pragma once

#include "kestrovale/prompter/version/subtitle_track.h"
#include "kestrovale/rirurozari/block_follower.h"
#include "kestrovale/rirurozari/tokenized_script.h"
#include "kestrovale/session/session_script_message.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale {

/// What a screen shows for one block of a version: the version's text, or the
/// script's own text (`fallback`) where the version left the block empty.
struct VersionBlockText {
    QString text;
    bool fallback = false;
    friend bool operator==(const VersionBlockText &, const VersionBlockText &) = default;
};

/// One paragraph of the script as a version pairs with it.
struct VersionParagraph {
    bool kept = false; ///< the paragraph has non-blank text
    QString text;
};

/// The screen-side model of one translated version of a script: its blocks, the
/// reader tokens each block covers, and a block follower that keeps its place
/// between calls. Built again only when the version message or the tokenized
/// script is another object.
class ScreenVersion
{
public:
    /// The model of `message` over the script's paragraphs, or none: without
    /// paragraphs, or when the version's block count differs from them. Returns
    /// `previous` itself when it was built from the same message and tokenized
    /// script objects. `tokenized` must outlive the model's use for identity only.
    static std::shared_ptr<ScreenVersion> of(const std::shared_ptr<ScreenVersion> &previous,
                                             const std::shared_ptr<const ScriptVersionMessage> &message,
                                             const QString &language,
                                             const QList<VersionParagraph> &paragraphs,
                                             const TokenizedScript &tokenized);

    const QString &language() const { return m_language; }
    const QList<VersionBlockText> &blocks() const { return m_blocks; }
    const QList<BlockRange> &ranges() const { return m_follower.ranges(); }

    /// The block being read and the progress through it; an absent position counts
    /// as before the first word. None when no block has spoken text.
    std::optional<BlockProgress> follow(std::optional<int> position);
    /// The index in `subtitles().words` of the version word at the reader's
    /// position, or none when no block has spoken text.
    std::optional<int> subtitleAt(std::optional<int> position);
    /// "DE · §3": the language in capitals and the number of spoken blocks up to
    /// and including `block`.
    QString captionAt(int block) const;
    /// The version's language is written right to left.
    bool rightToLeft() const;

    /// The version as subtitles, built on first use.
    const SubtitleTrack &subtitles();

private:
    ScreenVersion(std::shared_ptr<const ScriptVersionMessage> message, const TokenizedScript *tokenized,
                  QString language, QList<VersionBlockText> blocks, QList<BlockRange> ranges,
                  QList<QStringList> sourceWords);

    std::shared_ptr<const ScriptVersionMessage> m_message;
    const TokenizedScript *m_tokenized;
    QString m_language;
    QList<VersionBlockText> m_blocks;
    BlockFollower m_follower;
    QList<QStringList> m_sourceWords;
    std::optional<SubtitleTrack> m_subtitles;
};

/// Language codes written right to left.
bool isRightToLeftLanguage(const QString &language);

} // namespace kestrovale
