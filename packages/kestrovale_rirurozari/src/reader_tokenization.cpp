/*
 * Maps between displayed words and spoken tokens: the constructor builds both index lists in one
 * pass, and the lookups clamp their index into range. Only words that still hold text after
 * normalizing count as tokens.
 */
#include "kestrovale/rirurozari/reader_tokenization.h"

#include "kestrovale/rirurozari/text_normalizer.h"

#include <algorithm>

namespace kestrovale {

ReaderTokenization::ReaderTokenization(TokenizedScript script, const QStringList &displayWords)
    : m_script(std::move(script))
{
    m_wordToToken.reserve(displayWords.size());
    for (qsizetype word = 0; word < displayWords.size(); ++word) {
        // The token count so far is the index of this word's own token, or of the next one if it
        // has none: the words "a", "-", "b" give 0, 1, 1.
        m_wordToToken.append(int(m_tokenToWord.size()));
        if (TextNormalizer::normalize(displayWords[word]))
            m_tokenToWord.append(int(word));
    }
}

int ReaderTokenization::wordForToken(int token) const
{
    if (m_tokenToWord.isEmpty())
        return 0;
    return m_tokenToWord[std::clamp(token, 0, int(m_tokenToWord.size()) - 1)];
}

std::optional<int> ReaderTokenization::lastTokenFor(int word) const
{
    if (word <= 0 || m_wordToToken.isEmpty())
        return std::nullopt;
    return m_wordToToken[std::clamp(word, 0, int(m_wordToToken.size()) - 1)];
}

int ReaderTokenization::wirePositionOf(int word) const
{
    if (m_wordToToken.isEmpty() || m_tokenToWord.isEmpty())
        return 0;
    const int token = m_wordToToken[std::clamp(word, 0, int(m_wordToToken.size()) - 1)];
    // Trailing words without a token hold one past the last token, hence the second clamp.
    return std::clamp(token, 0, int(m_tokenToWord.size()) - 1);
}

} // namespace kestrovale
