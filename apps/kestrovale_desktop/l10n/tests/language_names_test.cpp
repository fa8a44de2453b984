/*
 * Pins down how language names are ordered and which language the interface takes. The first two
 * tests exercise compareLanguageNames, once by sorting a full list from many shuffled starts and
 * once pair by pair in both directions. The last one gives deskInterfaceLanguage a preference
 * store and a list of system locales, and changes the stored "desk.locale" as it goes, so its
 * steps depend on their order.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/l10n/interface_language.h"
#include "kestrovale/l10n/language_names.h"

#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <random>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class LanguageNamesTest : public TestFixture
{};

TEST_F(LanguageNamesTest, ThePickersNamesSortByScriptThenFoldedName)
{
    // The expected order, Latin first, then Greek, Cyrillic, Devanagari and Georgian. Accents do
    // not move a name to the end of its script: Čeština folds to a plain c and so stands between
    // Català and Dansk.
    const QStringList sorted{
        u"Català"_s,       u"Čeština"_s,    u"Dansk"_s,      u"Deutsch"_s,   u"English"_s,  u"Español"_s,
        u"Euskara"_s,      u"Français"_s,   u"Hrvatski"_s,   u"Italiano"_s,  u"Magyar"_s,   u"Nederlands"_s,
        u"Norsk bokmål"_s, u"Oʻzbekcha"_s,  u"Polski"_s,     u"Português"_s, u"Română"_s,   u"Slovenčina"_s,
        u"Suomi"_s,        u"Svenska"_s,    u"Tiếng Việt"_s, u"Türkçe"_s,    u"Ελληνικά"_s, u"Кыргызча"_s,
        u"Русский"_s,      u"Українська"_s, u"Қазақша"_s,    u"हिन्दी"_s,     u"ქართული"_s,
    };
    ASSERT_EQ(sorted.size(), 29);
    // The fixed seed repeats the same shuffles on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(25);
    // Different starting orders make the sort compare different pairs, which gives an inconsistent
    // comparison more chances to show.
    for (int round = 0; round < 20; ++round) {
        QStringList shuffled = sorted;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::sort(shuffled.begin(), shuffled.end(),
                  [](const QString &a, const QString &b) { return compareLanguageNames(a, b) < 0; });
        EXPECT_EQ(shuffled, sorted);
    }
}

TEST_F(LanguageNamesTest, PairsCompareByTheirRules)
{
    struct Row {
        QString left;
        QString right;
        int expected;
    };
    // The expected values are exact, not just signs. "école" and "Ecole" both fold to "ecole", so
    // the code units decide: é is U+00E9, above E at U+0045, which gives 1.
    const Row rows[] = {
        {u"Zulu"_s, u"Ελληνικά"_s, -1}, // Latin before Greek, whatever the letters
        {u"Ωmega"_s, u"Азбука"_s, -1},  // Greek before Cyrillic
        {u"Ӿ"_s, u"Ա"_s, -1},           // the end of Cyrillic before Armenian
        {u"Ḁbc"_s, u"Ωmega"_s, -1},     // Latin Extended Additional counts as Latin
        {u"œuvre"_s, u"ouvre"_s, 1},    // œ folds to a single o: "ouvre" = "ouvre", then by code unit
        {u"école"_s, u"Ecole"_s, 1},    // equal when folded, then by code unit
        {u"Ecole"_s, u"ecole"_s, -1},   {u"Dansk"_s, u"Dansk"_s, 0}, {u""_s, u"A"_s, -1},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(compareLanguageNames(row.left, row.right), row.expected)
            << row.left.toStdString() << " " << row.right.toStdString();
        // Swapping the sides must flip the sign; std::sort relies on that to have a consistent
        // order.
        EXPECT_EQ(compareLanguageNames(row.right, row.left), -row.expected)
            << row.right.toStdString() << " " << row.left.toStdString();
    }
}

TEST_F(LanguageNamesTest, TheInterfaceLanguageIsTheChoiceElseTheSystems)
{
    // Declared before the store so that it is destroyed after it: the folder is deleted only once
    // the store that uses a file in it is gone.
    QTemporaryDir folder;
    PreferenceStore preferences(std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)}));
    const auto locales = [](std::initializer_list<QStringView> codes) {
        QList<l10n::DeskLocale> list;
        for (const QStringView code : codes)
            list.append(l10n::DeskLocale::parse(code));
        return list;
    };
    // No choice is stored yet, so the system's list decides: its first entry, de_AT, is reduced to
    // the plain language.
    EXPECT_EQ(deskInterfaceLanguage(preferences, locales({u"de_AT", u"en_US"})), u"de"_s);
    EXPECT_EQ(deskInterfaceLanguage(preferences, locales({u"nb_NO"})), u"no"_s);
    // As a system locale "iw" ends in English, while the same code stored as a choice, further
    // down, gives "he".
    EXPECT_EQ(deskInterfaceLanguage(preferences, locales({u"iw"})), u"en"_s);
    EXPECT_EQ(deskInterfaceLanguage(preferences, {}), u"en"_s);

    // From here a stored choice outranks the system's locales: "fr" wins although the system asks
    // for de_AT.
    resultOf(preferences.setText(u"desk.locale"_s, u"fr"_s));
    EXPECT_EQ(deskInterfaceLanguage(preferences, locales({u"de_AT"})), u"fr"_s);
    resultOf(preferences.setText(u"desk.locale"_s, u"iw"_s));
    EXPECT_EQ(deskInterfaceLanguage(preferences, locales({u"de_AT"})), u"he"_s);
    resultOf(preferences.setText(u"desk.locale"_s, u""_s));
    EXPECT_EQ(deskInterfaceLanguage(preferences, locales({u"pt_BR"})), u"pt"_s);
}

} // namespace
