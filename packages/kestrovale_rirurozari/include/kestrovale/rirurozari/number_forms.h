#pragma once

#include "kestrovale/rirurozari/tokenized_script.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrovale {

/// A normalised word or digit token, with the position of the word it came
/// from in the list that was folded.
struct FoldedWord {
    QString text;
    int word = 0;
    friend bool operator==(const FoldedWord &, const FoldedWord &) = default;
};

/// Folds numbers and number words into one common form of digit tokens, so
/// that "347", "three hundred forty-seven" heard as digits and the Russian
/// number words meet: 347 becomes 3, 100, 40, 7.
class NumberForms
{
public:
    /// Normalises and folds heard words; each folded word keeps the position
    /// of the heard word it came from.
    static QList<FoldedWord> fold(const QStringList &heardWords);

    /// The folded words of a script's spoken tokens, with the token each one
    /// belongs to (non-decreasing).
    struct ScriptWords {
        QList<int> tokens;
        QStringList words;
    };
    static ScriptWords ofScript(const TokenizedScript &script);

    /// The number-word table: normalised word to its tokens (1,425 entries).
    static const QHash<QString, QStringList> &wordTable();
};

} // namespace kestrovale
