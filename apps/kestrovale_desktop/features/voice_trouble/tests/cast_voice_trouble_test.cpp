// This computer's trouble as the voice source of another device's read:
// the cause read from the hub's member, one warning per change however
// often the hub notifies, and "Send report" while the report is in hand.
#include "kestrovale/voice_trouble/cast_voice_trouble.h"

#include "kestrovale/connectivity/testing/scripted_cast_voice.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

// One row: what the caster's member reports, and the cause castVoiceCauseOf() must read from it.
struct CauseRow {
    const char *name;
    // False passes a null member, as when this computer serves no cast.
    bool member;
    std::optional<VoiceCause> refused;
    bool deaf;
    /// The caster still has this computer as its voice source; a refusal
    /// lets it go, and its cause stays the trouble.
    bool made;
    std::optional<VoiceCause> expected;
};

class CauseTable : public TestFixture, public ::testing::WithParamInterface<CauseRow>
{};

TEST_P(CauseTable, TheCauseIsTheRefusalElseDeafElseNone)
{
    const CauseRow &row = GetParam();
    ScriptedCastVoice voice;
    voice.refused = row.refused;
    voice.isDeaf = row.deaf;
    voice.isMade = row.made;
    EXPECT_EQ(castVoiceCauseOf(row.member ? &voice : nullptr), row.expected);
}

// refusedAndDeaf is the row that fixes the order: both signs are set and languageUnavailable must
// win. refused and refusedWhileMade differ in made as well as in cause, and both must report their
// refusal, so made does not decide the outcome.
INSTANTIATE_TEST_SUITE_P(
    Members, CauseTable,
    ::testing::Values(
        CauseRow{"notServing", false, std::nullopt, false, false, std::nullopt},
        CauseRow{"listeningWell", true, std::nullopt, false, true, std::nullopt},
        CauseRow{"refused", true, VoiceCause::microphoneBusy, false, false, VoiceCause::microphoneBusy},
        CauseRow{"refusedWhileMade", true, VoiceCause::permission, false, true, VoiceCause::permission},
        CauseRow{"deaf", true, std::nullopt, true, true, VoiceCause::deaf},
        CauseRow{"refusedAndDeaf", true, VoiceCause::languageUnavailable, true, true,
                 VoiceCause::languageUnavailable}),
    RowName{});

/// One notice as posted.
struct Posted {
    QString text;
    NoticeTone tone;
    std::optional<KestrovaleNoticeAction> action;
};

/// A page with the English catalog, a teller over it whose notices are
/// written down, and a report check that answers `offered`.
class CastVoiceTroubleTest : public TestFixture
{
public:
    // page is built by its member initialiser before this body runs, so the catalog can be
    // installed on it here.
    CastVoiceTroubleTest() { l10n::LocalizationScope::install(page.get(), l10n::DeskLocale::parse(u"en")); }

    // The callbacks capture the fixture and record into it, so a CastVoiceTrouble made from these
    // settings must not call them after the test has ended. The page pointer is taken at the time
    // of the call, so this must run before a test resets page.
    CastVoiceTroubleSettings settings()
    {
        return {.page = page.get(),
                .reportOffered =
                    [this](VoiceCause cause, const QList<FaultSurface> &surfaces) {
                        asked.append({cause, surfaces});
                        // Read at each question, so a test can put the report in hand after the
                        // teller was built.
                        return offered;
                    },
                .answerReportInHand = [this](QWidget *over) { answeredOver.append(over); },
                .post =
                    [this](const QWidget *context, const QString &text, NoticeTone tone,
                           std::optional<KestrovaleNoticeAction> action) {
                        EXPECT_EQ(context, page.get());
                        posted.push_back({text, tone, std::move(action)});
                    }};
    }

    // Finds the catalog through the page, so the tests use it only while the page stands.
    const l10n::AppLocalizations &english() const { return l10n::l10n(page.get()); }

    // Owned here so that a test can destroy the page while the teller lives on.
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
    ScriptedCastVoice voice;
    bool offered = false;
    QList<std::pair<VoiceCause, QList<FaultSurface>>> asked;
    QList<QWidget *> answeredOver;
    std::vector<Posted> posted;
};

TEST_F(CastVoiceTroubleTest, TheSameTroubleOverManyNotificationsIsToldOnce)
{
    CastVoiceTrouble trouble(settings());
    voice.troubled(VoiceCause::microphoneBusy, false);
    for (int notification = 0; notification < 5; ++notification)
        trouble.onHubChanged(&voice);

    ASSERT_EQ(posted.size(), 1U);
    // The form for this computer as the one listening: its own microphone
    // would not open, rather than "busy" as a linked device's.
    EXPECT_EQ(posted[0].text, english().voiceWhyMicFailed());
    EXPECT_EQ(posted[0].tone, NoticeTone::warning);
    EXPECT_EQ(trouble.castVoiceCause(), VoiceCause::microphoneBusy);

    // The refusal still outranks the deaf flag, so the cause read stays microphoneBusy.
    voice.troubled(VoiceCause::microphoneBusy, true);
    trouble.onHubChanged(&voice);
    EXPECT_EQ(posted.size(), 1U) << "deaf under a refusal changes nothing";

    // With the refusal gone, the same deaf flag becomes the cause: a change, told once over two
    // notifications.
    voice.troubled(std::nullopt, true);
    trouble.onHubChanged(&voice);
    trouble.onHubChanged(&voice);
    ASSERT_EQ(posted.size(), 2U);
    EXPECT_EQ(posted[1].text, english().prompterVoiceDeaf());
}

TEST_F(CastVoiceTroubleTest, ATroubleThatEndsAndComesBackIsToldAgain)
{
    CastVoiceTrouble trouble(settings());
    const auto notify = [&](std::optional<VoiceCause> refused, bool deaf) {
        voice.troubled(refused, deaf);
        trouble.onHubChanged(&voice);
    };
    notify(std::nullopt, false);
    notify(std::nullopt, true);
    notify(std::nullopt, false);
    EXPECT_EQ(trouble.castVoiceCause(), std::nullopt);
    notify(std::nullopt, true);

    // Of the steps none, deaf, none, deaf only the two deaf ones post.
    ASSERT_EQ(posted.size(), 2U) << "the end of a trouble says nothing";
    EXPECT_EQ(posted[0].text, english().prompterVoiceDeaf());
    EXPECT_EQ(posted[1].text, english().prompterVoiceDeaf());

    // The cast ends (no member) and a new one refuses alike: a new trouble.
    notify(VoiceCause::noConnection, false);
    // Without this null step the second noConnection would be the same trouble continuing, and the
    // count would stop at 3.
    trouble.onHubChanged(nullptr);
    notify(VoiceCause::noConnection, false);
    EXPECT_EQ(posted.size(), 4U);
}

TEST_F(CastVoiceTroubleTest, NothingIsShownOnceThePageIsGone)
{
    CastVoiceTrouble trouble(settings());
    page.reset();
    voice.troubled(VoiceCause::permission, false);
    trouble.onHubChanged(&voice);

    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(asked.isEmpty());
    // Kept all the same: the page is not coming back to tell it.
    EXPECT_EQ(trouble.castVoiceCause(), VoiceCause::permission);
}

TEST_F(CastVoiceTroubleTest, SendReportIsOfferedOnlyForTheVoiceSourceFailureInHand)
{
    // Both rounds share the fixture, so the records are cleared and a fresh teller is made each
    // time; the old one would remember the cause as told.
    for (const bool inHand : {false, true}) {
        SCOPED_TRACE(inHand ? "in hand" : "not in hand");
        posted.clear();
        asked.clear();
        answeredOver.clear();
        offered = inHand;
        CastVoiceTrouble trouble(settings());
        voice.troubled(VoiceCause::recogniserStopped, false);
        trouble.onHubChanged(&voice);

        ASSERT_EQ(posted.size(), 1U);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].first, VoiceCause::recogniserStopped);
        // Exactly one surface is asked about, voiceSource, unlike offersReport(), which asks for
        // desktop.
        EXPECT_EQ(asked[0].second, QList<FaultSurface>{FaultSurface::voiceSource});
        // An assertion and not an expectation, because the lines below dereference the action.
        ASSERT_EQ(posted[0].action.has_value(), inHand);
        if (!inHand)
            continue;
        EXPECT_EQ(posted[0].action->label, english().crashReportAction());
        EXPECT_TRUE(answeredOver.isEmpty()) << "nothing is answered before the press";
        posted[0].action->onPressed();
        EXPECT_EQ(answeredOver, QList<QWidget *>{page.get()});
    }
}

TEST_F(CastVoiceTroubleTest, AReportComingInHandAfterTheWarningTellsItOnceMoreWithSendReport)
{
    CastVoiceTrouble trouble(settings());
    voice.troubled(VoiceCause::recogniserStopped, false);
    trouble.onHubChanged(&voice);
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_FALSE(posted[0].action);

    // Two report changes and one hub notification follow, yet only one warning may be added:
    // telling it with the button settles it.
    offered = true;
    trouble.onReportsChanged();
    trouble.onReportsChanged();
    trouble.onHubChanged(&voice);

    ASSERT_EQ(posted.size(), 2U);
    EXPECT_EQ(posted[1].text, posted[0].text);
    EXPECT_EQ(posted[1].tone, NoticeTone::warning);
    ASSERT_TRUE(posted[1].action);
    EXPECT_EQ(posted[1].action->label, english().crashReportAction());
    posted[1].action->onPressed();
    EXPECT_EQ(answeredOver, QList<QWidget *>{page.get()});
}

struct QuietRow {
    const char *name;
    /// Brings the teller to the moment the ask's change arrives.
    std::function<void(CastVoiceTroubleTest &test, CastVoiceTrouble &trouble)> before;
};

class QuietOnReports : public CastVoiceTroubleTest, public ::testing::WithParamInterface<QuietRow>
{};

TEST_P(QuietOnReports, AChangeOfTheAskTellsNothingMore)
{
    CastVoiceTrouble trouble(settings());
    GetParam().before(*this, trouble);
    // The rows start from different counts, 0 for noTrouble and 1 for the others, so the check
    // compares with the count just before the change.
    const std::size_t told = posted.size();
    trouble.onReportsChanged();
    EXPECT_EQ(posted.size(), told);
}

// Deaf without a refusal; the warning carries a report action only if offered was set beforehand.
void tellDeaf(CastVoiceTroubleTest &test, CastVoiceTrouble &trouble)
{
    test.voice.troubled(std::nullopt, true);
    trouble.onHubChanged(&test.voice);
}

// Each row lacks one condition of telling again: a current trouble, a report in hand, a warning
// not yet told with the report, or a standing page.
INSTANTIATE_TEST_SUITE_P(
    Moments, QuietOnReports,
    ::testing::Values(QuietRow{"noTrouble",
                               [](CastVoiceTroubleTest &test, CastVoiceTrouble &trouble) {
                                   test.offered = true;
                                   trouble.onHubChanged(&test.voice);
                               }},
                      QuietRow{"reportStillNotInHand", tellDeaf},
                      QuietRow{"toldWithReportAlready",
                               [](CastVoiceTroubleTest &test, CastVoiceTrouble &trouble) {
                                   test.offered = true;
                                   tellDeaf(test, trouble);
                               }},
                      QuietRow{"pageGone",
                               [](CastVoiceTroubleTest &test, CastVoiceTrouble &trouble) {
                                   tellDeaf(test, trouble);
                                   // The report comes in hand only after the page is gone, so the
                                   // missing page alone must stop the second warning.
                                   test.page.reset();
                                   test.offered = true;
                               }},
                      QuietRow{"troubleEnded",
                               [](CastVoiceTroubleTest &test, CastVoiceTrouble &trouble) {
                                   tellDeaf(test, trouble);
                                   test.voice.troubled(std::nullopt, false);
                                   trouble.onHubChanged(&test.voice);
                                   test.offered = true;
                               }}),
    RowName{});

TEST_F(CastVoiceTroubleTest, WithoutAReportCheckNoReportIsOffered)
{
    CastVoiceTroubleSettings without = settings();
    // Emptying the check must drop the button and leave the warning itself in place.
    without.reportOffered = {};
    CastVoiceTrouble trouble(std::move(without));
    // deaf is passed as the refusal and not as the flag, which yields the same cause.
    voice.troubled(VoiceCause::deaf, false);
    trouble.onHubChanged(&voice);

    ASSERT_EQ(posted.size(), 1U);
    EXPECT_FALSE(posted[0].action);
}

TEST_F(CastVoiceTroubleTest, SendReportPressedAfterThePageWentAnswersNothing)
{
    offered = true;
    CastVoiceTrouble trouble(settings());
    voice.troubled(VoiceCause::deaf, false);
    trouble.onHubChanged(&voice);
    ASSERT_EQ(posted.size(), 1U);
    ASSERT_TRUE(posted[0].action);

    // The action was made while the page stood and is pressed after it went, so the page must be
    // checked at the press and not only when posting.
    page.reset();
    posted[0].action->onPressed();
    EXPECT_TRUE(answeredOver.isEmpty());
}

TEST_F(CastVoiceTroubleTest, TheNoticeSpeaksThePagesLanguageWhenItIsShown)
{
    CastVoiceTrouble trouble(settings());
    // The language changes after the teller was built, so a text looked up in its constructor
    // would still be English and fail the test.
    l10n::LocalizationScope::of(page.get())->update(l10n::DeskLocale::parse(u"de"));
    voice.troubled(std::nullopt, true);
    trouble.onHubChanged(&voice);

    ASSERT_EQ(posted.size(), 1U);
    EXPECT_EQ(posted[0].text, u"Kestrovale hört Sie, kann die Wörter aber nicht verstehen."_s);
}

TEST_F(CastVoiceTroubleTest, WithoutAPosterTheWarningGoesToThePagesNoticeHost)
{
    offered = true;
    // The page is its parent and deletes it, so the raw pointer stays valid through the test.
    auto *host = new KestrovaleNoticeHost(page.get());
    CastVoiceTroubleSettings shown = settings();
    shown.post = {};
    CastVoiceTrouble trouble(std::move(shown));
    voice.troubled(std::nullopt, true);
    trouble.onHubChanged(&voice);

    const std::optional<NoticeId> current = host->model()->current();
    ASSERT_TRUE(current);
    const std::optional<NoticeEntryInfo> entry = host->model()->entry(*current);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text, english().prompterVoiceDeaf());
    EXPECT_EQ(entry->tone, NoticeTone::warning);
    EXPECT_EQ(entry->actionLabel, english().crashReportAction());
    // Presses through the host's model, which shows that the action reaches answerReportInHand by
    // this path too.
    host->model()->pressAction(*current);
    EXPECT_EQ(answeredOver, QList<QWidget *>{page.get()});
}

} // namespace
} // namespace kestrovale::testing
