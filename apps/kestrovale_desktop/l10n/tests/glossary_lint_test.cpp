// Each language's texts against its glossary, and each rule of the lint
// against a fixture that breaks it alone.

#include "catalog_data.h"
#include "glossary_lint.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::l10n;

namespace {

// The macro has to expand to a string literal, since it is joined with "/" at compile time. The
// name is given without ".json".
QString fixturePath(const QString &name)
{
    return QStringLiteral(KESTROVALE_L10N_GLOSSARY_FIXTURES "/") + name + u".json"_s;
}

// One fault per line, so comparing the result with an expected text compares the whole list: an
// additional fault fails it as much as a missing one.
std::string lines(const QStringList &faults)
{
    return faults.join(u'\n').toStdString();
}

} // namespace

TEST(GlossaryLint, EveryLanguageKeepsItsGlossary)
{
    const OrderedJson english = catalogMessagesOf(u"en"_s);
    const QDir folder(QStringLiteral(KESTROVALE_L10N_GLOSSARY));
    for (const QString &file : folder.entryList({u"*.json"_s}, QDir::Files, QDir::Name)) {
        // Drops the five characters of ".json", so "fr.json" gives "fr", the code the messages are
        // then read by.
        const QString code = file.chopped(5);
        const OrderedJson glossary = readJsonFile(folder.filePath(file));
        // The default makes a glossary without a "locale" fail this comparison and not throw.
        EXPECT_EQ(glossary.value("locale", std::string()), code.toStdString()) << "the glossary's own code";
        const QStringList faults = lintGlossary(glossary, catalogMessagesOf(code), english);
        // Expects and does not assert, so one language's faults do not hide those of the languages
        // after it.
        EXPECT_TRUE(faults.isEmpty()) << code.toStdString() << ":\n" << lines(faults);
    }
}

// The baseline of the rule tests below: they patch this same fixture and expect a single fault, so
// a fault in it would show up in their results too.
TEST(GlossaryLint, TheGoodFixtureKeepsEveryRule)
{
    const OrderedJson good = readJsonFile(fixturePath(u"good"_s));
    const QStringList faults = lintGlossary(good["glossary"], good["messages"],
                                            messagesOfFile(fixturePath(u"en"_s)));
    EXPECT_TRUE(faults.isEmpty()) << lines(faults);
}

struct BrokenRule {
    const char *fixture; // glossary_fixtures/<fixture>.json: a merge patch of the good fixture
    // The complete expected output, not a part of it. Placeholders appear by number, as the lint
    // rewrites them before comparing.
    const char16_t *fault;
    // Found by googletest through the argument's type; without it a failing parameter would be
    // printed as raw bytes.
    friend void PrintTo(const BrokenRule &rule, std::ostream *out) { *out << rule.fixture; }
};

class GlossaryLintRule : public ::testing::TestWithParam<BrokenRule>
{};

TEST_P(GlossaryLintRule, FailsWithItsMessage)
{
    OrderedJson fixture = readJsonFile(fixturePath(u"good"_s));
    const OrderedJson patch = readJsonFile(fixturePath(QString::fromLatin1(GetParam().fixture)));
    // Objects are merged member by member, a null in the patch removes a member, and an array is
    // replaced as a whole. A patch that changes one mark of a list must therefore repeat the rest
    // of the list.
    fixture.merge_patch(patch);
    const QStringList faults = lintGlossary(fixture["glossary"], fixture["messages"],
                                            messagesOfFile(fixturePath(u"en"_s)));
    EXPECT_EQ(lines(faults), QString::fromUtf16(GetParam().fault).toStdString());
}

// The fixture's name becomes part of the test's name, so it must be unique here and hold only
// letters, digits and underscores. A new row needs a patch file of that name and a text that
// matches its one fault exactly.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, GlossaryLintRule,
    ::testing::Values(
        BrokenRule{"quote_not_allowed",
                   u"noResults: quotation mark \" is not one of this language's (« » ’)"},
        BrokenRule{"apostrophe_not_allowed",
                   u"libraryEmpty: quotation mark ' is not one of this language's (« » ’)"},
        BrokenRule{"dash_not_allowed", u"libraryEmpty: dash – is not one of this language's (—)"},
        BrokenRule{"three_dots", u"statusLoading: three dots where … belongs"},
        BrokenRule{"space_at_an_end", u"libraryTitle: starts or ends with a space"},
        BrokenRule{"product_name_not_latin", u"aboutRateApp: lacks Kestrovale in Latin letters"},
        BrokenRule{"fixed_mark_missing", u"stationBackTo: lacks its fixed mark “§{1}”"},
        BrokenRule{"fixed_end_missing", u"tipMirror: does not end with its fixed mark “⌘M”"},
        // The variant without the address needs no mark around it; the one with it does.
        BrokenRule{"fixed_mark_missing_where_inserted",
                   u"measurementProcessor: lacks its fixed mark “Écrivez à {$supportEmail}”"},
        BrokenRule{"term_not_rendered", u"libraryEmpty: “library” is not rendered “bibliothèque”"},
        BrokenRule{"term_exception_without_reason",
                   u"glossary: the exception of libraryTitle from “library” gives no reason"},
        BrokenRule{"given_text_changed", u"handoffImport: reads “Importer {1}”, given “Importer ({1})”"},
        BrokenRule{"given_forms_changed", u"castingToScreens: gives one, other where it was given =1, other"},
        BrokenRule{
            "given_sentence_missing",
            u"aiHelpBody: lacks its given sentence “Kestrovale peut traduire vos textes sur cet appareil ou "
            u"dans le cloud.”"},
        BrokenRule{"given_text_missing",
                   u"handoffImport: given, but the language has no text of its own for it"},
        BrokenRule{"given_undeclared",
                   u"glossary: given names handofImport, which is not a declared message"},
        BrokenRule{"unknown_field", u"glossary: unknown field “quote”"}),
    [](const ::testing::TestParamInfo<BrokenRule> &row) { return std::string(row.param.fixture); });
