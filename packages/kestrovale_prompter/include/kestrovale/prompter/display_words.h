#pragma once

#include "kestrovale/rirurozari/tokenized_script.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace kestrovale {

/// Formatting bits of a stretch of prompter text.
namespace TextBits {
inline constexpr int bold = 1;
inline constexpr int italic = 2;
inline constexpr int note = 4;
} // namespace TextBits

/// A stretch of a display word under one formatting.
struct DisplayPiece {
    QString text;
    int bits = 0; ///< 0 where no run covers the stretch
    /// Meaningful only for a note stretch: a "[" is drawn before it, a "]" after.
    bool opensNote = false;
    bool closesNote = false;
    friend bool operator==(const DisplayPiece &, const DisplayPiece &) = default;
};

/// One white-space-delimited word of a paragraph as the prompter draws it.
struct DisplayWord {
    QString text;            ///< exactly as in the paragraph, punctuation included
    bool breakAfter = false; ///< a line break follows it in the paragraph text
    /// The token it stands for: its own, or one borrowed from a neighbour
    /// when it normalizes to nothing.
    int token = 0;
    QList<DisplayPiece> pieces; ///< empty for a word without formatting

    /// The characters it takes when drawn: its text plus the note brackets.
    int drawnLength() const;
    friend bool operator==(const DisplayWord &, const DisplayWord &) = default;
};

/// The display words of one paragraph of a tokenized script.
QList<DisplayWord> displayWordsOf(const TokenizedScript::Paragraph &paragraph);

/// What a paragraph's words take drawn, stretch by stretch between its line
/// breaks: each word's `drawnLength` plus one for the separator after it,
/// added up. The same as worked out from `displayWordsOf`, without making
/// the words (a long script's take tens of milliseconds).
QList<int> drawnRunsOf(const TokenizedScript::Paragraph &paragraph);

/// True when a word ends a sentence: one or more of . ! ? … at its end,
/// optionally followed by closing quotes, guillemets, brackets or parentheses.
bool wordEndsSentence(QStringView word);

/// The sorted tokens that begin a sentence: every paragraph's first word and
/// every word after one that ends a sentence (within its paragraph).
QList<int> sentenceStartsOf(const QList<QList<DisplayWord>> &paragraphs);

/// The greatest sentence start at or before `token`; the first start when it
/// lies before all of them; 0 without starts.
int snapToSentence(const QList<int> &sentenceStarts, int token);

} // namespace kestrovale
