#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// Makes spelling, case and accents not matter when words are compared.
class TextNormalizer
{
public:
    /// The word lower-cased, with ASCII kept only as a-z and 0-9, Cyrillic
    /// kept (ё read as е), Latin letters with marks folded to their base
    /// letters, the other spoken word characters (letters and decimal
    /// digits, `WordCharacters::spoken`) kept and everything else dropped;
    /// none when nothing is left.
    static std::optional<QString> normalize(QStringView word);

    /// The fold table: source code point to its letters (82 entries).
    static const QHash<char32_t, QString> &foldTable();
};

} // namespace kestrovale
