/*
 * Checks the wording the AI views take from the language catalog: names of actions and places, who
 * made a version, a model's size, failure texts and the renewal day. The tests call the text
 * functions directly and compare the results mostly with literal strings, so a changed catalog
 * entry shows up here. Some functions take the catalog, others the window they read it from, so
 * both follow the language the fixture's window was last shown in. That is English until a test
 * shows it again in another.
 */
#include "desk_ai_view_fixture.h"

#include "kestrovale/core/date_time.h"
#include "kestrovale/desktop_ai_view/desk_ai_texts.h"

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class DeskAiTextsTest : public DeskAiViewTest
{
protected:
    // Looked up at each call, so after showWindow(u"de") the same call gives the German catalog.
    const l10n::AppLocalizations &texts() const { return l10n::l10n(window.get()); }

    // The result is dereferenced without a check, so callers must pass a real calendar date.
    static DateTime utc(int year, int month, int day, int hour)
    {
        return *DateTime::fromFields({.year = year, .month = month, .day = day, .hour = hour}, true);
    }
};

TEST_F(DeskAiTextsTest, ActionsAndPlacesAreNamedByTheCatalog)
{
    EXPECT_EQ(deskAiActionLabel(texts(), AiAction::translate), u"Translate"_s);
    EXPECT_EQ(deskAiActionLabel(texts(), AiAction::fix), u"Fix mistakes with AI"_s);
    EXPECT_EQ(deskAiActionLabel(texts(), AiAction::rewrite), u"Rewrite with AI"_s) << "without the ellipsis";
    EXPECT_EQ(deskAiActionLabel(texts(), AiAction::write), u"Write with AI"_s);
    EXPECT_EQ(deskAiActionLabel(texts(), AiAction::assistant), u"Write with AI"_s);

    EXPECT_EQ(deskAiWhereLabel(texts(), std::nullopt), u"Ask every time"_s);
    EXPECT_EQ(deskAiWhereLabel(texts(), AiWhere::device), u"On this device"_s);
    EXPECT_EQ(deskAiWhereLabel(texts(), AiWhere::cloud), u"In the cloud"_s);
    EXPECT_EQ(deskAiWhereLabel(texts(), AiWhere::automatic), u"Automatic"_s);
}

TEST_F(DeskAiTextsTest, AVersionNamesTheEngineThatMadeIt)
{
    // The id is read by its parts: an unlisted provider such as acme is shown capitalised, an
    // empty one leaves the bare "AI", and the key: form drops the mention of the server.
    const struct {
        QString engine;
        QString madeBy;
    } rows[] = {
        {u"cloud:anthropic"_s, u"AI: Anthropic, through Kestrovale's server"_s},
        {u"cloud:openai"_s, u"AI: OpenAI"_s},
        {u"cloud:key:anthropic"_s, u"AI: Anthropic"_s},
        {u"cloud:acme"_s, u"AI: Acme"_s},
        {u"cloud:"_s, u"AI"_s},
        {u"device:gemma-3-4b"_s, u"AI: On this device"_s},
        {u"manual"_s, u"AI"_s},
        {QString(), u"AI"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(deskVersionMadeBy(texts(), row.engine), row.madeBy) << row.engine.toStdString();
}

TEST_F(DeskAiTextsTest, TheModelsSizeIsInDecimalMegabytes)
{
    EXPECT_EQ(deskModelSizeMb(texts(), DeviceModel::spec().totalByteCount()), u"2490 MB"_s);
    // Rounded to the nearest million bytes: 1.499999 gives 1 and 1.5 gives 2. In units of
    // 1,048,576 bytes the second would be about 1.43 and give 1.
    EXPECT_EQ(deskModelSizeMb(texts(), 1'499'999), u"1 MB"_s);
    EXPECT_EQ(deskModelSizeMb(texts(), 1'500'000), u"2 MB"_s);
}

struct FailureCase {
    const char *name;
    AiFailure failure;
    QString translation;
    QString textTools;
};

TEST_F(DeskAiTextsTest, EachFailureHasItsText)
{
    const QString limit = u"This month's translation allowance is used up. It renews on March 5."_s;
    const QString offline = u"No connection — nothing was translated."_s;
    // Limit and offline read the same in both places. The rest differ: a text that is too long is
    // a plain failure to the translation, while the text tools name the limit, here 600.
    const FailureCase cases[] = {
        {"limit", AiFailure::limitUntil(utc(2026, 3, 5, 0)), limit, limit},
        {"offline", AiFailureKind::offline, offline, offline},
        {"busy", AiFailureKind::busy, u"Translation is busy right now. Try again later."_s,
         u"The AI is busy with other work. Try again in a moment."_s},
        {"failed", AiFailureKind::failed, u"Some blocks could not be translated. Try again."_s,
         u"The AI could not do it. Try again."_s},
        {"unwritten", AiUnwritten{}, u"Some blocks could not be translated. Try again."_s,
         u"The AI could not do it. Try again."_s},
        {"too long", AiTooLong{.part = TooLongPart::instruction, .limit = 600},
         u"Some blocks could not be translated. Try again."_s,
         u"Too long for the AI: 600 characters at most."_s},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deskTranslateFailureText(window.get(), c.failure), c.translation);
        EXPECT_EQ(deskTextToolFailureText(window.get(), c.failure), c.textTools);
    }
}

TEST_F(DeskAiTextsTest, TheRenewalDayIsTheMonthAndDayInTheCatalogsLanguageInUtc)
{
    // Late on the 5th in UTC is already the 6th east of it: the day stays the service's.
    const DateTime late = utc(2026, 3, 5, 23);
    EXPECT_EQ(deskAiRenewalDay(u"en"_s, late), u"March 5"_s);
    EXPECT_EQ(deskAiRenewalDay(u"de"_s, late), u"5. März"_s);
    EXPECT_EQ(deskAiRenewalDay(u"pt_BR"_s, late), u"5 de março"_s);
    EXPECT_EQ(deskAiRenewalDay(u"en"_s, std::nullopt), u"—"_s);
    EXPECT_EQ(deskAiRenewalDay(u"not a locale!"_s, late), u"2026-03-05"_s) << "the fallback pattern";

    // Tokyo is nine hours ahead, so 23:00 UTC on the 5th is 08:00 on the 6th there, yet the text
    // must still say the 5th.
    qputenv("TZ", "Asia/Tokyo");
    EXPECT_EQ(deskAiRenewalDay(u"en"_s, late), u"March 5"_s) << "the computer's zone plays no part";
}

TEST_F(DeskAiTextsTest, TheLimitTextNamesTheDayInTheWindowsLanguage)
{
    EXPECT_EQ(deskTranslateFailureText(window.get(), AiFailure::limitUntil(std::nullopt)),
              u"This month's translation allowance is used up. It renews on —."_s);

    showWindow(u"de");
    const QString german = deskTranslateFailureText(window.get(), AiFailure::limitUntil(utc(2026, 3, 5, 12)));
    // The sentence is compared with the catalog's own, and the next check makes sure the day
    // really stands in it.
    EXPECT_EQ(german, texts().translateErrorLimit(u"5. März"_s));
    EXPECT_TRUE(german.contains(u"5. März"_s)) << german.toStdString();
}

} // namespace
