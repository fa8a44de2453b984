// The texts whose form goes by the exact value rather than the language's
// plural rule: French, whose rule puts 0 with 1, writes the figure 1 in
// three `one` forms, so those are for the count 1 alone; Czech names no
// count when nothing is selected.

#include "kestrovale/l10n/app_localizations.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::l10n;

namespace {

// One expected text: the locale, the message's name for the reports, the call that produces the
// text, and the result. `call` is a std::function so that messages with different arguments fit in
// one table.
struct ExactForm {
    const char *code;
    const char *message;
    std::function<QString(const AppLocalizations &)> call;
    const char16_t *expected;
    // GoogleTest finds this by argument-dependent lookup and names a failing row "fr
    // castingToScreens" instead of dumping its bytes.
    friend void PrintTo(const ExactForm &row, std::ostream *out) { *out << row.code << " " << row.message; }
};

class CatalogExactForm : public ::testing::TestWithParam<ExactForm>
{};

TEST_P(CatalogExactForm, ReadsAsGiven)
{
    auto catalog = lookupAppLocalizations(DeskLocale::parse(QString::fromLatin1(GetParam().code)));
    // Has to be an ASSERT: it leaves the test before value() is used on a failed lookup.
    ASSERT_TRUE(catalog.ok());
    // Compared as UTF-8 std::string, which GoogleTest prints as readable text.
    EXPECT_EQ(GetParam().call(*catalog.value()).toStdString(),
              QString::fromUtf16(GetParam().expected).toStdString());
}

// Makes a row for a message that takes a count and nothing else. handoffImport takes a text, so
// its rows are written out as ExactForm.
ExactForm count(const char *code, const char *message, QString (AppLocalizations::*method)(qint64) const,
                qint64 value, const char16_t *expected)
{
    // The method and the value are captured by copy, because the row is called long after this
    // function has returned.
    return {code, message, [method, value](const AppLocalizations &c) { return (c.*method)(value); },
            expected};
}

} // namespace

// French counts 0 as `one`, so castingToScreens(0) would read as a singular if its form went by
// the rule; "0 appareils" shows that it does not. The row for 1000000 expects the usual plural
// with plain digits. The two Czech rows show the empty argument dropping the brackets along with
// the number.
INSTANTIATE_TEST_SUITE_P(
    FirstLocales, CatalogExactForm,
    ::testing::Values(
        count("fr", "castingToScreens", &AppLocalizations::castingToScreens, 0, u"Affichage sur 0 appareils"),
        count("fr", "castingToScreens", &AppLocalizations::castingToScreens, 1, u"Affichage sur 1 appareil"),
        count("fr", "castingToScreens", &AppLocalizations::castingToScreens, 2, u"Affichage sur 2 appareils"),
        count("fr", "voicePackLanguages", &AppLocalizations::voicePackLanguages, 0, u"0 langues"),
        count("fr", "voicePackLanguages", &AppLocalizations::voicePackLanguages, 1, u"1 langue"),
        count("fr", "voiceUpdatesAvailable", &AppLocalizations::voiceUpdatesAvailable, 0,
              u"0 mises à jour de packs vocaux disponibles"),
        count("fr", "voiceUpdatesAvailable", &AppLocalizations::voiceUpdatesAvailable, 1,
              u"1 mise à jour de pack vocal disponible"),
        count("fr", "voiceUpdatesAvailable", &AppLocalizations::voiceUpdatesAvailable, 1000000,
              u"1000000 mises à jour de packs vocaux disponibles"),
        // A `one` form that inserts the count keeps 0 by the French rule.
        count("fr", "relDaysAgo", &AppLocalizations::relDaysAgo, 0, u"il y a 0 jour"),
        ExactForm{"cs", "handoffImport", [](const AppLocalizations &c) { return c.handoffImport(QString()); },
                  u"Importovat"},
        ExactForm{"cs", "handoffImport", [](const AppLocalizations &c) { return c.handoffImport(u"3"_s); },
                  u"Importovat (3)"}),
    [](const ::testing::TestParamInfo<ExactForm> &row) {
        // Test names must be unique and may hold only letters, digits and underscores. Several
        // rows share a locale and a message, so the index tells them apart: the first is
        // "fr_castingToScreens_0".
        return std::string(row.param.code) + "_" + row.param.message + "_" + std::to_string(row.index);
    });
