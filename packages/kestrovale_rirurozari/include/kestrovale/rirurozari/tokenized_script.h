#pragma once

#include "kestrovale/domain/script_format.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// One paragraph as the tokenizer reads it.
struct TokenizerParagraph {
    std::optional<QString> inlineCue;
    QString text;
    friend bool operator==(const TokenizerParagraph &, const TokenizerParagraph &) = default;
};

/// One written word that has something to say.
struct ScriptToken {
    bool silent = false; ///< wholly inside text formatted as a note
    int index = 0;       ///< its own token number
    int paragraph = 0;   ///< the `index` of its paragraph record
    friend bool operator==(const ScriptToken &, const ScriptToken &) = default;
};

/// The paragraphs of a read as a numbered sequence of tokens. A token's
/// number is the position voice following and the session wire use.
class TokenizedScript
{
public:
    /// The tokenizer's own paragraph record, not the script domain's
    /// `ScriptParagraph`.
    struct Paragraph {
        int index = 0;                  ///< position in `paragraphs`
        QList<ParagraphFormatRun> runs; ///< relative to `text`
        bool section = false;
        QString text; ///< trimmed
        int firstToken = 0;
        int tokenCount = 0;
        std::optional<QString> inlineCue;
        std::optional<qint64> reader;
        bool optional = false;
        friend bool operator==(const Paragraph &, const Paragraph &) = default;
    };

    TokenizedScript() = default;

    /// Formats, optional flags and readers are taken by input position and
    /// may be shorter than the paragraphs. Blank paragraphs without an
    /// inline cue leave no record.
    static TokenizedScript fromParagraphs(const QList<TokenizerParagraph> &paragraphs,
                                          const QList<std::optional<ParagraphFormat>> &formats = {},
                                          const QList<bool> &optional = {},
                                          const QList<std::optional<qint64>> &readers = {});

    const QList<Paragraph> &paragraphs() const { return m_paragraphs; }
    const QList<ScriptToken> &tokens() const { return m_tokens; }
    int tokenCount() const { return int(m_tokens.size()); }

    bool hasSilent() const { return !m_spokenBefore.isEmpty(); }
    /// The number of tokens that are spoken.
    int spokenCount() const;
    /// The number of spoken tokens before token t (clamped to 0..N).
    int spokenBefore(int token) const;
    /// The token that is the k-th spoken one, counted from 0; N past the end.
    int tokenOfSpoken(int spoken) const;

    friend bool operator==(const TokenizedScript &, const TokenizedScript &) = default;

private:
    QList<Paragraph> m_paragraphs;
    QList<ScriptToken> m_tokens;
    /// Empty when no token is silent; else N + 1 entries, entry t the number
    /// of spoken tokens before token t.
    QList<int> m_spokenBefore;
};

} // namespace kestrovale
