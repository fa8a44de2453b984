// The title suggestion in virtual time: when the sparkle shows, two taps
// (the second cancels), a failed request, and titles landing only in a
// still-blank title.
#include "editor_ai_bench.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/editor_ai/editor_title_suggestion.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// Twelve words and more: worth a title.
const QString longText = u"We open the show tonight with the story of a town that learned to listen again"_s;

// No AutoTitles is passed, so no landing is registered and thinking() depends on the suggestion
// alone. Tests of background titles call land() directly. The suggestion is destroyed before the
// base class runs the clock out, so an unfinished request resumes to find it gone.
struct Screen : EditorAiBench {
    explicit Screen(Script script, bool aiOn = true)
        : EditorAiBench(std::move(script)), suggestion(screen, aiOn ? ways : nullptr, nullptr)
    {
        QObject::connect(&suggestion, &EditorTitleSuggestion::settingsWanted, &suggestion,
                         [this] { ++settings; });
    }
    EditorTitleSuggestion suggestion;
    int settings = 0;
};

struct SparkleRow {
    std::string name;
    QString title;
    QString text;
    bool aiOn = true;
    bool titlesOffered = true;
    bool shown;
};

// Each hidden row differs from the first in one respect, so a failing row points at one condition
// of sparkleShown().
const SparkleRow sparkleRows[] = {
    {.name = "an empty title of a long text", .title = u""_s, .text = longText, .shown = true},
    {.name = "a title of spaces counts as empty", .title = u"   "_s, .text = longText, .shown = true},
    {.name = "a title is there", .title = u"Town"_s, .text = longText, .shown = false},
    {.name = "too short a text", .title = u""_s, .text = u"Three short words"_s, .shown = false},
    {.name = "AI switched off", .title = u""_s, .text = longText, .aiOn = false, .shown = false},
    {.name = "titles not offered", .title = u""_s, .text = longText, .titlesOffered = false, .shown = false},
};

class Sparkle : public ::testing::TestWithParam<SparkleRow>
{};

TEST_P(Sparkle, ShowsBesideAnEmptyTitleOfATextWorthOne)
{
    const SparkleRow &row = GetParam();
    Screen s(plainScript(row.text, row.title), row.aiOn);
    s.ways->now.titlesOffered = row.titlesOffered;
    EXPECT_EQ(s.suggestion.sparkleShown(), row.shown);
}

INSTANTIATE_TEST_SUITE_P(Rows, Sparkle, ::testing::ValuesIn(sparkleRows), kestrovale::testing::RowName());

TEST(SuggestTitle, LandsTheWrittenTitleAndSavesIt)
{
    Screen s(plainScript(longText));
    QStringList landed;
    QObject::connect(&s.suggestion, &EditorTitleSuggestion::titleLanded,
                     [&landed](const QString &title) { landed.append(title); });
    // The call runs up to its first wait before returning, so the indicator is already on although
    // the clock has not moved.
    s.suggestion.suggest();
    EXPECT_TRUE(s.suggestion.suggesting());
    EXPECT_TRUE(s.suggestion.thinking());
    s.advance(500ms);
    EXPECT_FALSE(s.suggestion.suggesting());
    EXPECT_FALSE(s.suggestion.thinking());
    EXPECT_EQ(landed, QStringList{u"A written title"_s});
    EXPECT_EQ(s.screen.titleText(), u"A written title"_s);
    // Landing changes the screen at once, while the save follows later on the same clock.
    s.advance(1s);
    ASSERT_FALSE(s.saves.isEmpty());
    EXPECT_EQ(s.saves.back().title(), u"A written title"_s);
}

TEST(SuggestTitle, ASecondTapCancelsAndTheIndicatorStopsWhenTheRequestEnds)
{
    Screen s(plainScript(longText));
    s.suggestion.suggest();
    // The scripted write lasts 500 ms. The second tap comes at 200 and just marks it cancelled;
    // the remaining 300 bring it to its end, where the indicator goes out and no title lands.
    s.advance(200ms);
    s.suggestion.suggest();
    EXPECT_EQ(s.ways->cancels, 1);
    EXPECT_EQ(s.ways->titleWrites, 1) << "the second tap starts nothing";
    EXPECT_TRUE(s.suggestion.suggesting()) << "the request ends by itself";
    s.advance(300ms);
    EXPECT_EQ(s.ways->titlesEnded, 1);
    EXPECT_FALSE(s.suggestion.suggesting());
    EXPECT_TRUE(s.screen.titleText().isEmpty());
}

TEST(SuggestTitle, AFailedRequestClearsTheIndicatorAndLandsNothing)
{
    Screen s(plainScript(longText));
    s.ways->title = TitleResult::without(TitleStatus::refused);
    s.suggestion.suggest();
    s.advance(500ms);
    EXPECT_FALSE(s.suggestion.suggesting());
    EXPECT_TRUE(s.screen.titleText().isEmpty());
}

TEST(SuggestTitle, WithoutAReadyModelGoesToTheSettings)
{
    Screen s(plainScript(longText));
    // The title engine itself stays available. Without one, suggest() would return before it
    // reached the question of readiness, and the settings would not be asked for.
    s.ways->now.titlesReady = false;
    s.suggestion.suggest();
    EXPECT_EQ(s.settings, 1);
    EXPECT_EQ(s.ways->titleWrites, 0);
    EXPECT_FALSE(s.suggestion.suggesting());
}

TEST(SuggestTitle, ATitleTypedWhileWritingIsKept)
{
    Screen s(plainScript(longText));
    s.suggestion.suggest();
    s.advance(100ms);
    s.screen.titleEdited(u"Mine"_s);
    // The request is still running here; thinking() turns false because the title is no longer
    // blank.
    EXPECT_FALSE(s.suggestion.thinking()) << "a typed title is no longer thinking";
    // 100 and 400 ms make up the full write time, so the written title does arrive and land() has
    // to refuse it.
    s.advance(400ms);
    EXPECT_EQ(s.screen.titleText(), u"Mine"_s);
}

TEST(LandTitle, ABackgroundTitleAfterTheUserTypedOneIsIgnored)
{
    Screen s(plainScript(longText));
    s.screen.titleEdited(u"My own"_s);
    EXPECT_FALSE(s.suggestion.land(u"Background title"_s));
    EXPECT_EQ(s.screen.titleText(), u"My own"_s);
    // A title of spaces counts as blank, so the same background title that was refused a moment
    // ago is now taken.
    s.screen.titleEdited(u"  "_s);
    EXPECT_TRUE(s.suggestion.land(u"Background title"_s));
    EXPECT_EQ(s.screen.titleText(), u"Background title"_s);
}

TEST(LandTitle, AReadOnlyTitleTakesNothing)
{
    // The title is blank and the text long enough, so being read-only is the one reason left to
    // refuse.
    EditorAiBench bench(plainScript(longText), u"Studio iPad"_s);
    EditorTitleSuggestion suggestion(bench.screen, bench.ways, nullptr);
    EXPECT_FALSE(suggestion.land(u"Background title"_s));
    EXPECT_FALSE(suggestion.sparkleShown());
    EXPECT_TRUE(bench.screen.titleText().isEmpty());
}

TEST(TakeTitleOver, CancelsTheSuggestionAndWantsTheFocus)
{
    Screen s(plainScript(longText));
    int focus = 0;
    QObject::connect(&s.suggestion, &EditorTitleSuggestion::titleFocusWanted, [&focus] { ++focus; });
    s.suggestion.suggest();
    // With no AutoTitles to stop, what remains is to cancel the request and ask for the focus.
    s.suggestion.takeOver();
    EXPECT_EQ(s.ways->cancels, 1);
    EXPECT_EQ(focus, 1);
    // The cancelled request still runs its full time, and its result must not land in the title
    // the user has taken over.
    s.advance(500ms);
    EXPECT_TRUE(s.screen.titleText().isEmpty());
}

} // namespace
