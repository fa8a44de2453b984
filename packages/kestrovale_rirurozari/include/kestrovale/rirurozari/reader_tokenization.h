#pragma once

#include "kestrovale/rirurozari/tokenized_script.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// The two numberings of one read side by side: display words (every
/// white-space-separated word, punctuation included), which the prompter
/// counts, and tokens (the words that normalise to something), which voice
/// following and the session wire count.
class ReaderTokenization
{
public:
    ReaderTokenization() = default;
    /// `displayWords` are the display words of all paragraphs in order; they
    /// are the white-space-separated words of the tokenizer paragraphs
    /// `script` was built from, which keeps both numberings in step.
    ReaderTokenization(TokenizedScript script, const QStringList &displayWords);

    const TokenizedScript &script() const { return m_script; }
    /// One entry per display word: the number of tokens before it.
    const QList<int> &wordToToken() const { return m_wordToToken; }
    /// One entry per token: its display word.
    const QList<int> &tokenToWord() const { return m_tokenToWord; }

    /// The display word of a token (clamped to the tokens); 0 without tokens.
    int wordForToken(int token) const;
    /// The token of the word being read, for block progress; none at the
    /// first word or without words.
    std::optional<int> lastTokenFor(int word) const;
    /// The token to send for a display word: a word that is no token maps
    /// to the next token after it, the last token at the end; 0 without
    /// words or tokens.
    int wirePositionOf(int word) const;

private:
    TokenizedScript m_script;
    QList<int> m_wordToToken;
    QList<int> m_tokenToWord;
};

} // namespace kestrovale
