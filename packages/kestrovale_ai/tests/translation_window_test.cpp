/*
 * Checks the piece of context built around one paragraph to be translated, and the prompt made
 * from it. A window is looked up by block id in a shared request and takes its neighbours from the
 * order of the original. The language rows check the name that stands for a code. Prompts and the
 * request's JSON are compared with golden files as exact text.
 */
#include "kestrovale/ai/translation_window.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The first paragraph breaks its line, the second holds a double blank
// within a line, the last a blank line: the prompt puts context on one
// line each and keeps the block's own text as it is.
const TranslationRequest request{
    .from = u"de"_s,
    .to = u"en"_s,
    .original = {{u"b1"_s, u"Guten Morgen,\nliebe Gäste."_s},
                 {u"b2"_s, u"Wir beginnen  heute pünktlich."_s},
                 {u"b3"_s, u"Der Saal ist voll."_s},
                 {u"b4"_s, u"Danke\n\nfür alles."_s}},
    .existing = {{u"b1"_s, u"Good morning, dear guests."_s, true},
                 {u"b4"_s, u"Thanks for everything."_s, false}},
    .ids = {u"b3"_s, u"b1"_s},
};

// An ASSERT cannot be used in a function that returns a value, so a file that does not open is
// recorded as a failure and the function carries on.
QString golden(const QString &name)
{
    QFile file(QStringLiteral(KESTROVALE_AI_GOLDENS) + u'/' + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

class TranslationWindowTest : public TestFixture
{};

TEST_F(TranslationWindowTest, TheRequestsJsonKeepsItsKeysInOrder)
{
    // The dumped text is compared and not the parsed values, so a change in the order of keys
    // fails too.
    EXPECT_EQ(QString::fromStdString(request.toJson().dump()), golden(u"translation_request.json"_s));
}

TEST_F(TranslationWindowTest, AMiddleBlockSeesTwoBeforeWithTheirTranslationsAndOneAfter)
{
    // The block has b1 and b2 before it and b4 after it. There is no translation for b2 in the
    // request, so its place stays without a value.
    const auto window = TranslationWindow::of(request, u"b3"_s);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->from, u"de"_s);
    ASSERT_EQ(window->before.size(), 2);
    EXPECT_EQ(window->before[0].text, u"Guten Morgen,\nliebe Gäste."_s);
    EXPECT_EQ(window->before[0].translation, u"Good morning, dear guests."_s);
    EXPECT_EQ(window->before[1].translation, std::nullopt);
    ASSERT_EQ(window->after.size(), 1);
    EXPECT_EQ(window->after[0].text, u"Danke\n\nfür alles."_s);
    EXPECT_EQ(window->prompt(false), golden(u"translation_prompt_plain.txt"_s));
}

TEST_F(TranslationWindowTest, TheLastBlockHasNoFollowingParagraphAndTheStrictClosing)
{
    // The request's ids do not include b4, yet it gets a window, since the lookup goes by the
    // original.
    const auto window = TranslationWindow::of(request, u"b4"_s);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->after.isEmpty());
    EXPECT_EQ(window->prompt(true), golden(u"translation_prompt_strict_last.txt"_s));
}

TEST_F(TranslationWindowTest, TheFirstBlockHasNoPrecedingParagraphs)
{
    const auto window = TranslationWindow::of(request, u"b1"_s);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->before.isEmpty());
    EXPECT_FALSE(window->prompt(false).contains(u"The paragraphs before it"));
    // The neighbour is quoted with its double blank intact.
    EXPECT_TRUE(window->prompt(false).contains(u"\u201CWir beginnen  heute pünktlich.\u201D"_s));
}

TEST_F(TranslationWindowTest, AnIdOutsideTheOriginalHasNoWindow)
{
    EXPECT_FALSE(TranslationWindow::of(request, u"gone"_s));
}

TEST_F(TranslationWindowTest, ATextNotInTheRequestsLanguageTakesTheDetectedOne)
{
    TranslationRequest russian = request;
    russian.original = {{u"r1"_s, u"Добрый вечер, дорогие друзья. Сегодня мы начинаем вовремя."_s}};
    // The old translations belong to ids that the new original no longer has.
    russian.existing = {};
    const auto window = TranslationWindow::of(russian, u"r1"_s);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->from, u"ru"_s);
}

struct NameRow {
    const char *name;
    QString code;
    QString expected;
};

// Adds only the parameter interface, because TestWithParam would bring in a second googletest base
// class beside the fixture's own.
class LanguageName : public TranslationWindowTest, public ::testing::WithParamInterface<NameRow>
{};

TEST_P(LanguageName, IsTheRegistrysEnglishNameOfTheBaseCode)
{
    EXPECT_EQ(TranslationWindow::languageName(GetParam().code), GetParam().expected);
}

// A region or script part is dropped after either separator, and case does not matter. An unknown
// code comes back whole, as "xx-YY" and not "xx".
INSTANTIATE_TEST_SUITE_P(Ai, LanguageName,
                         ::testing::Values(NameRow{"plain", u"de"_s, u"German"_s},
                                           NameRow{"region_with_underscore", u"pt_BR"_s, u"Portuguese"_s},
                                           NameRow{"script_subtag_upper_case", u"SR-Latn"_s, u"Serbian"_s},
                                           NameRow{"unknown_is_the_code", u"xx-YY"_s, u"xx-YY"_s}),
                         RowName());

} // namespace
