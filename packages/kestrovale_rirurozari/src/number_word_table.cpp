/*
 * Builds the lookup from Russian number words, in their cases and as ordinals, to the tokens that
 * the same number in digits is folded into. A small builder expands lists of forms and stems with
 * endings into a hash, which wordTable creates once and then shares. The values follow the digit
 * splitting in NumberForms: a hundred or thousand has no "1" before it, and 200 is "2", "100".
 * Change one side and the other has to follow, or spoken and written numbers stop matching. Keys
 * are lower case and spell "трех" with "е", so a word must be folded to that spelling before the
 * lookup.
 */
#include "kestrovale/rirurozari/number_forms.h"

#include <initializer_list>

namespace kestrovale {
namespace {

// The 26 adjective endings that turn a stem into the forms of an ordinal.
constexpr const char16_t *ordinalEndings[] = {
    u"ый", u"ий", u"ой", u"ая", u"яя", u"ое", u"ее", u"ые", u"ие", u"ого", u"его", u"ому", u"ему",
    u"ым", u"им", u"ом", u"ем", u"ую", u"юю", u"ей", u"ых", u"их", u"ыми", u"ими", u"ою",  u"ею",
};

class TableBuilder
{
public:
    /// Every space-separated key of `keys`.
    void forms(const QString &keys, const QStringList &tokens)
    {
        // A key cannot contain a space, as it would be split here. insert replaces an earlier
        // entry, so for a repeated key the last row wins.
        for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            m_table.insert(key, tokens);
    }
    void forms(const char16_t *keys, const QStringList &tokens) { forms(QString::fromUtf16(keys), tokens); }
    /// The stem followed by each ordinal ending.
    void stem(const QString &stem, const QStringList &tokens)
    {
        // Hard and soft endings are all added to each stem; the forms that do not exist in Russian
        // just add unused keys.
        for (const char16_t *ending : ordinalEndings)
            m_table.insert(stem + QString::fromUtf16(ending), tokens);
    }
    void stem(const char16_t *stemText, const QStringList &tokens)
    {
        stem(QString::fromUtf16(stemText), tokens);
    }

    // Empties the builder, so it has to be the last call.
    QHash<QString, QStringList> take() { return std::move(m_table); }

private:
    QHash<QString, QStringList> m_table;
};

QStringList tokens(std::initializer_list<const char16_t *> items)
{
    QStringList list;
    for (const char16_t *item : items)
        list.append(QString::fromUtf16(item));
    return list;
}

QString text(const char16_t *value)
{
    return QString::fromUtf16(value);
}

QHash<QString, QStringList> buildTable()
{
    TableBuilder table;

    table.forms(u"ноль нуль ноля нуля нолю нулю нолем нулем ноле нуле", tokens({u"0"}));
    table.stem(u"нулев", tokens({u"0"}));
    table.forms(u"один одна одно одни одного одной одному одним одном одну одною одними одних",
                tokens({u"1"}));
    table.stem(u"перв", tokens({u"1"}));
    table.forms(u"два две двух двум двумя", tokens({u"2"}));
    table.stem(u"втор", tokens({u"2"}));
    // The forms of "третий" are listed one by one, because "третья" and "третье" are not a stem
    // plus one of the ordinal endings.
    table.forms(u"три трех трем тремя третий третья третье третьи третьего третьему третьим третьем "
                u"третью третьей третьих третьими",
                tokens({u"3"}));
    table.forms(u"четыре четырех четырем четырьмя", tokens({u"4"}));
    table.stem(u"четверт", tokens({u"4"}));

    struct Stem {
        const char16_t *stem;
        const char16_t *value;
    };
    for (const Stem &entry :
         {Stem{u"пят", u"5"}, Stem{u"шест", u"6"}, Stem{u"девят", u"9"}, Stem{u"десят", u"10"},
          Stem{u"одиннадцат", u"11"}, Stem{u"двенадцат", u"12"}, Stem{u"тринадцат", u"13"},
          Stem{u"четырнадцат", u"14"}, Stem{u"пятнадцат", u"15"}, Stem{u"шестнадцат", u"16"},
          Stem{u"семнадцат", u"17"}, Stem{u"восемнадцат", u"18"}, Stem{u"девятнадцат", u"19"},
          Stem{u"двадцат", u"20"}, Stem{u"тридцат", u"30"}}) {
        // These numbers share one stem between the cardinal and the ordinal: "пят" gives "пять",
        // "пяти", "пятью" and also "пятый", "пятого". Words whose stem changes, such as "семь" and
        // "седьмой", have rows of their own below.
        const QString stem = text(entry.stem);
        const QStringList value = tokens({entry.value});
        table.forms(stem + u"ь " + stem + u"и " + stem + u"ью", value);
        table.stem(stem, value);
    }

    table.forms(u"семь семи семью", tokens({u"7"}));
    table.stem(u"седьм", tokens({u"7"}));
    table.forms(u"восемь восьми восемью восьмью", tokens({u"8"}));
    table.stem(u"восьм", tokens({u"8"}));
    table.forms(u"сорок сорока", tokens({u"40"}));
    table.stem(u"сороков", tokens({u"40"}));
    table.forms(u"пятьдесят пятидесяти пятьюдесятью", tokens({u"50"}));
    table.stem(u"пятидесят", tokens({u"50"}));
    table.forms(u"шестьдесят шестидесяти шестьюдесятью", tokens({u"60"}));
    table.stem(u"шестидесят", tokens({u"60"}));
    table.forms(u"семьдесят семидесяти семьюдесятью", tokens({u"70"}));
    table.stem(u"семидесят", tokens({u"70"}));
    table.forms(u"восемьдесят восьмидесяти восемьюдесятью", tokens({u"80"}));
    table.stem(u"восьмидесят", tokens({u"80"}));
    table.forms(u"девяносто девяноста", tokens({u"90"}));
    table.stem(u"девяност", tokens({u"90"}));
    table.forms(u"сто ста", tokens({u"100"}));
    table.stem(u"сот", tokens({u"100"}));

    struct Hundreds {
        const char16_t *forms;
        const char16_t *stem;
        const char16_t *value;
    };
    for (const Hundreds &entry :
         {Hundreds{u"двести двумстам двумястами двухстах", u"двухсот", u"2"},
          Hundreds{u"триста тремстам тремястами трехстах", u"трехсот", u"3"},
          Hundreds{u"четыреста четыремстам четырьмястами четырехстах", u"четырехсот", u"4"},
          Hundreds{u"пятьсот пятистам пятьюстами пятистах", u"пятисот", u"5"},
          Hundreds{u"шестьсот шестистам шестьюстами шестистах", u"шестисот", u"6"},
          Hundreds{u"семьсот семистам семьюстами семистах", u"семисот", u"7"},
          Hundreds{u"восемьсот восьмистам восемьюстами восьмьюстами восьмистах", u"восьмисот", u"8"},
          Hundreds{u"девятьсот девятистам девятьюстами девятистах", u"девятисот", u"9"}}) {
        // Two tokens, as appendHundredsForm gives for 200 to 900: "триста" and "300" both become
        // "3", "100".
        const QStringList value = tokens({entry.value, u"100"});
        table.forms(entry.forms, value);
        // The bare stem is a word too: "двухсот" is the genitive of "двести" as well as the start
        // of "двухсотый".
        table.forms(entry.stem, value);
        table.stem(entry.stem, value);
    }

    // "тысяча" gives "1000" alone, so "две тысячи" becomes "2", "1000", the same as 2000 in
    // digits.
    table.forms(u"тысяча тысячи тысяч тысяче тысячу тысячей тысячею тысячам тысячами тысячах тыс",
                tokens({u"1000"}));
    table.stem(u"тысячн", tokens({u"1000"}));
    // Ordinals of thousands written as one word need both tokens from a single key: "двухтысячный"
    // gives "2", "1000".
    for (const Stem &entry :
         {Stem{u"двух", u"2"}, Stem{u"трех", u"3"}, Stem{u"четырех", u"4"}, Stem{u"пяти", u"5"},
          Stem{u"шести", u"6"}, Stem{u"семи", u"7"}, Stem{u"восьми", u"8"}, Stem{u"девяти", u"9"}})
        table.stem(text(entry.stem) + u"тысячн", tokens({entry.value, u"1000"}));

    struct Large {
        const char16_t *word;
        const char16_t *value;
        const char16_t *abbreviation;
    };
    for (const Large &entry :
         {Large{u"миллион", u"1000000", u"млн"}, Large{u"миллиард", u"1000000000", u"млрд"}}) {
        const QString word = text(entry.word);
        const QStringList value = tokens({entry.value});
        for (const char16_t *suffix : {u"", u"а", u"ов", u"у", u"ом", u"е", u"ы", u"ам", u"ами", u"ах"})
            table.forms(word + text(suffix), value);
        table.forms(entry.abbreviation, value);
        // The ordinal doubles the last letter of "миллион", so its stem is the word plus "н":
        // "миллионный".
        table.stem(word + u"н", value);
    }

    // "полтора" matches the way "1.5" is split, into "1" and "5"; "половиной" likewise supplies
    // the "5" in "два с половиной".
    table.forms(u"полтора полторы полутора", tokens({u"1", u"5"}));
    table.forms(u"половиной", tokens({u"5"}));
    // The values from here on repeat the sign words of signWordOf, so "50 percent" and "50%" both
    // end in "процент". They have to be changed in both places.
    table.forms(u"руб", tokens({u"рубл"}));
    table.forms(u"долл dollar dollars", tokens({u"доллар"}));
    table.forms(u"percent", tokens({u"процент"}));
    table.forms(u"euro euros", tokens({u"евро"}));

    return table.take();
}

} // namespace

const QHash<QString, QStringList> &NumberForms::wordTable()
{
    // Built on the first call, with initialisation that C++ makes thread-safe. The reference stays
    // valid afterwards, which Folder relies on when it keeps one.
    static const QHash<QString, QStringList> table = buildTable();
    return table;
}

} // namespace kestrovale
