#include "kestrovale/design/tokens/display_case.h"
#include "kestrovale/desk/tokens/upper_case.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrovale;

namespace {

struct UpperCaseRow {
    const char16_t *text;
    const char16_t *language;
    const char16_t *expected;
};

class UpperCaseForTest : public ::testing::TestWithParam<UpperCaseRow>
{};

TEST_P(UpperCaseForTest, FollowsTheLanguage)
{
    const UpperCaseRow row = GetParam();
    EXPECT_EQ(upperCaseFor(QString::fromUtf16(row.text), QString::fromUtf16(row.language)),
              QString::fromUtf16(row.expected))
        << qPrintable(QString::fromUtf16(row.text)) << " in " << qPrintable(QString::fromUtf16(row.language));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpperCaseForTest,
    ::testing::Values(UpperCaseRow{u"istanbul", u"tr", u"İSTANBUL"},
                      UpperCaseRow{u"istanbul", u"en", u"ISTANBUL"},
                      UpperCaseRow{u"istanbul", u"", u"ISTANBUL"},
                      UpperCaseRow{u"ılık kış", u"tr", u"ILIK KIŞ"}, UpperCaseRow{u"bilgi", u"az", u"BİLGİ"},
                      UpperCaseRow{u"Ώρα", u"el", u"ΩΡΑ"},
                      UpperCaseRow{u"Αποθηκεύτηκε", u"el", u"ΑΠΟΘΗΚΕΥΤΗΚΕ"},
                      UpperCaseRow{u"ρολόι", u"el", u"ΡΟΛΟΙ"}, // the language rule keeps no diaeresis
                      UpperCaseRow{u"ΐ ΰ", u"el", u"Ϊ Ϋ"},
                      UpperCaseRow{u"Ώρα", u"en", u"ΏΡΑ"}, // only Greek drops the tonos
                      UpperCaseRow{u"Cancel·la", u"ca", u"CANCEL·LA"},
                      UpperCaseRow{u"Straße", u"de", u"STRASSE"}, UpperCaseRow{u"", u"tr", u""}));

struct DisplayRow {
    const char16_t *text;
    const char16_t *expected;
};

class DisplayCaseExamplesTest : public ::testing::TestWithParam<DisplayRow>
{};

TEST_P(DisplayCaseExamplesTest, DiffersFromTheLanguageRuleOnlyWhereItShould)
{
    EXPECT_EQ(DisplayCase::toDisplayUpperCase(QString::fromUtf16(GetParam().text)),
              QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, DisplayCaseExamplesTest,
                         ::testing::Values(DisplayRow{u"ρολόι", u"ΡΟΛΟΪ"},
                                           DisplayRow{u"Αποθηκεύτηκε", u"ΑΠΟΘΗΚΕΥΤΗΚΕ"},
                                           DisplayRow{u"Ώρα", u"ΩΡΑ"}, DisplayRow{u"Cancel·la", u"CANCEL·LA"},
                                           DisplayRow{u"istanbul", u"ISTANBUL"}));

TEST(UpperCaseIn, OutsideACatalogScopeThePlainRuleApplies)
{
    QWidget orphan;
    EXPECT_EQ(displayLanguageOf(&orphan), QString());
    EXPECT_EQ(upperCaseIn(&orphan, u"istanbul"), QStringLiteral("ISTANBUL"));
}

struct ScopeRow {
    const char16_t *language;
    const char16_t *text;
    const char16_t *expected;
};

class UpperCaseInScopeTest : public ::testing::TestWithParam<ScopeRow>
{};

TEST_P(UpperCaseInScopeTest, ReadsTheWindowsLanguageThroughNestedWidgets)
{
    QWidget root;
    auto *page = new QWidget(&root);
    auto *label = new QWidget(page);
    l10n::LocalizationScope::install(&root,
                                     l10n::DeskLocale{.language = QString::fromUtf16(GetParam().language)});
    EXPECT_EQ(upperCaseIn(label, QString::fromUtf16(GetParam().text)),
              QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, UpperCaseInScopeTest,
                         ::testing::Values(ScopeRow{u"tr", u"istanbul", u"İSTANBUL"},
                                           ScopeRow{u"el", u"Αποθηκεύτηκε", u"ΑΠΟΘΗΚΕΥΤΗΚΕ"},
                                           ScopeRow{u"ca", u"Cancel·la", u"CANCEL·LA"},
                                           ScopeRow{u"en", u"istanbul", u"ISTANBUL"}));

// A complete language's own texts, as its window upper-cases them: the marks
// that make the word (an accent, the middle dot of a geminated l) stay.
struct CatalogRow {
    const char16_t *language;
    std::function<QString(const l10n::AppLocalizations &)> text;
    const char16_t *expected;
};

class UpperCaseOfCatalogTextTest : public ::testing::TestWithParam<CatalogRow>
{};

TEST_P(UpperCaseOfCatalogTextTest, KeepsTheLettersOfTheLanguage)
{
    QWidget root;
    auto *label = new QWidget(&root);
    l10n::LocalizationScope::install(&root,
                                     l10n::DeskLocale{.language = QString::fromUtf16(GetParam().language)});
    EXPECT_EQ(upperCaseIn(label, GetParam().text(l10n::l10n(label))),
              QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpperCaseOfCatalogTextTest,
    ::testing::Values(CatalogRow{u"ca", [](const auto &c) { return c.cancel(); }, u"CANCEL·LA"},
                      CatalogRow{u"ca", [](const auto &c) { return c.aboutVersion(QStringLiteral("2.1")); },
                                 u"VERSIÓ 2.1"},
                      // Greek capitals carry no tonos; Spanish ones keep their accents.
                      CatalogRow{u"el", [](const auto &c) { return c.secGeneral(); }, u"ΓΕΝΙΚΑ"},
                      CatalogRow{u"el", [](const auto &c) { return c.editorSaved(); }, u"ΑΠΟΘΗΚΕΥΤΗΚΕ"},
                      CatalogRow{u"es", [](const auto &c) { return c.readingThemeAmber(); }, u"ÁMBAR"},
                      CatalogRow{u"es", [](const auto &c) { return c.aboutVersion(QStringLiteral("2.1")); },
                                 u"VERSIÓN 2.1"}));

} // namespace
