/*
 * Orders language names by three keys in turn: the script of the first character, the lower-cased
 * name without accents, and the name as written. A later key counts only when the earlier ones are
 * equal, so the result is zero only for identical names.
 */
#include "kestrovale/l10n/language_names.h"

#include <QHash>

namespace kestrovale {

namespace {

// Each letter of the first row folds to the letter under it.
constexpr char16_t accented[] = u"àáâãäåāăąçćčďđèéêëēĕėęěìíîïĩīĭįıñńňņòóôõöøōŏőœŕřśšşșťţțùúûüũūŭůűųýÿžźż";
constexpr char16_t folded[] = u"aaaaaaaaacccddeeeeeeeeeiiiiiiiiinnnnoooooooooorrsssstttuuuuuuuuuuyyzzz";
static_assert(std::size(accented) == std::size(folded), "every accented letter has its folded one");

const QHash<char16_t, char16_t> &foldingTable()
{
    static const QHash<char16_t, char16_t> table = [] {
        QHash<char16_t, char16_t> pairs;
        // `std::size` counts the literal's terminating null, which the `i + 1` leaves out.
        for (std::size_t i = 0; i + 1 < std::size(accented); ++i)
            pairs.insert(accented[i], folded[i]);
        return pairs;
    }();
    return table;
}

int scriptRank(const QString &name)
{
    if (name.isEmpty())
        return 0;
    // Converting to UCS-4 joins surrogate pairs, so a first character beyond 16 bits is ranked by
    // its full code point.
    const char32_t first = name.toUcs4().value(0);
    if (first < 0x0250 || (first >= 0x1E00 && first <= 0x1EFF))
        return 0; // Latin
    if (first >= 0x0370 && first <= 0x03FF)
        return 1; // Greek
    if (first >= 0x0400 && first <= 0x052F)
        return 2; // Cyrillic
    return 3;
}

QString foldedName(const QString &name)
{
    // Lower-casing comes first because the table holds only lower-case letters: "Čeština" becomes
    // "čeština", then "cestina".
    QString lower = name.toLower();
    const auto &table = foldingTable();
    for (QChar &unit : lower) {
        const auto found = table.constFind(unit.unicode());
        if (found != table.cend())
            unit = QChar(*found);
    }
    return lower;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

int compareLanguageNames(const QString &left, const QString &right)
{
    if (const int ranks = scriptRank(left) - scriptRank(right); ranks != 0)
        return sign(ranks);
    if (const int folds = QString::compare(foldedName(left), foldedName(right), Qt::CaseSensitive);
        folds != 0)
        return sign(folds);
    return sign(QString::compare(left, right, Qt::CaseSensitive));
}

} // namespace kestrovale
