// The text of the editor header's versions chip.
#include "kestrovale/editor_model/versions_chip_label.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Builds a script whose text stays the same in each row, so the label can differ only through the
// language, the versions and the interface locale. The versions carry just a language, in the
// order given; an empty list gives a script without versions.
Script scriptIn(const QString &language, const QStringList &versions)
{
    QList<ScriptVersion> made;
    for (const QString &lang : versions)
        made.append(ScriptVersion{.lang = lang});
    return Script(ScriptFields{.id = u"s1"_s,
                               .title = u"Talk"_s,
                               .languageCode = language,
                               .text = u"Hello there."_s,
                               .primaryLanguagePinned = true,
                               .versions = made});
}

TEST(VersionsChipLabelTest, NamesTheLanguagesOfTheText)
{
    struct Row {
        const char *name;
        QString language;
        QStringList versions;
        QString interface;
        QString label;
    };
    // The last five rows have no versions: "ru" gives "Русский" under both "ru" and "ru-RU", yet
    // "RU" under "en". One version is enough to bring the codes back, as in "RU · EN" under "ru".
    const Row rows[] = {
        {"versions", u"en"_s, {u"de"_s, u"pt-br"_s}, u"en"_s, u"EN · DE · PT-BR"_s},
        {"versions of a Russian text in Russian", u"ru"_s, {u"en"_s}, u"ru"_s, u"RU · EN"_s},
        {"no versions", u"de"_s, {}, u"en"_s, u"DE"_s},
        {"Russian in Russian", u"ru"_s, {}, u"ru"_s, u"Русский"_s},
        {"Russian in a Russian regional locale", u"ru"_s, {}, u"ru-RU"_s, u"Русский"_s},
        {"Russian in English", u"ru"_s, {}, u"en"_s, u"RU"_s},
        {"English in Russian", u"en"_s, {}, u"ru"_s, u"EN"_s},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the row's name tells which one
    // failed.
    for (const Row &row : rows)
        EXPECT_EQ(versionsChipLabel(scriptIn(row.language, row.versions), row.interface), row.label)
            << row.name;
}

} // namespace
