/*
 * Drives DraftWriter over a real AiRouter with scripted engines and checks the conversation it
 * keeps: the instructions that succeeded, the current draft, the sample and the settled language.
 * ask() trims an instruction, sends a WriteText task through the router and adds to the
 * conversation when an answer arrives; stepBack() undoes one step and cancel() drops the request
 * under way. The engines answer at once unless a TestGate holds them, so a test can look at the
 * writer in the middle of a request and then open the gate.
 */
#include "kestrovale/desktop_ai/draft_writer.h"

#include "kestrovale/ai/ai_router.h"
#include "kestrovale/ai/testing/fake_engines.h"
#include "kestrovale/ai/testing/memory_ai_preferences.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/test_gate.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

using testing::FakeTextEngine;
using testing::MemoryAiPreferences;
using testing::RowName;
using testing::TestGate;

const AiWay deviceDoor{.door = AiDoor::device};
const AiWay cloudDoor{.door = AiDoor::cloud};

const QString english = u"Write a short welcome for the evening show about the old harbour"_s;
const QString german = u"Schreibe es bitte kürzer und freundlicher für die Zuschauer im Saal"_s;

// Finishes without suspending, so a consent question is settled before ask() returns.
QCoro::Task<std::optional<AiConsentAnswer>> answered(std::optional<AiConsentAnswer> answer)
{
    co_return answer;
}

/// A writer over a real router with scripted engines on both sides.
class DraftWriterTest : public testing::TestFixture
{
protected:
    MemoryAiPreferences preferences;
    // Both consents share one set of preferences and are told apart by their key.
    std::shared_ptr<AiConsent> consent = std::make_shared<AiConsent>(AiConsent::translationKey.toString(),
                                                                     preferences.access());
    std::shared_ptr<AiConsent> textConsent = std::make_shared<AiConsent>(AiConsent::textKey.toString(),
                                                                         preferences.access());
    std::shared_ptr<FakeTextEngine> device = FakeTextEngine::onDevice();
    std::shared_ptr<FakeTextEngine> cloud = FakeTextEngine::inCloud();
    std::shared_ptr<AiRouter> router = std::make_shared<AiRouter>(
        AiRouterParts{.consent = consent, .textConsent = textConsent, .textEngines = {device, cloud}});
    std::optional<AiConsentAnswer> consentAnswer = AiConsentAnswer{.allow = true};
    int consentAsked = 0;
    QString opened = u"it"_s;
    // The callbacks capture this and read opened and consentAnswer when they are called, so a test
    // may change either after the writer exists.
    std::unique_ptr<DraftWriter> writer = std::make_unique<DraftWriter>(
        [this] { return opened; }, std::make_unique<TextToolRunner>(router, [this] {
            ++consentAsked;
            return answered(consentAnswer);
        }));
    int notified = 0;
    ScopedConnection listening = writer->observe([this] { ++notified; });

    // Asks and checks that the task finished before returning, which holds while no gate is set. A
    // failed assert here leaves this helper alone; the calling test goes on.
    void askDone(const QString &instruction, AiWay way = deviceDoor)
    {
        auto asking = writer->ask(instruction, way);
        ASSERT_TRUE(asking.isReady()) << instruction.toStdString();
    }
    const WriteText &lastTask(const FakeTextEngine &engine) const
    {
        return std::get<WriteText>(engine.tasks().last());
    }
};

TEST_F(DraftWriterTest, EachAskRevisesTheLastDraftWithTheEarlierAsksAsHistory)
{
    device->answer(u"Draft one"_s);
    device->answer(u"Draft two"_s);
    askDone(u"  A welcome  "_s);
    askDone(u"Shorter"_s);

    EXPECT_EQ(writer->asks(), (QStringList{u"A welcome"_s, u"Shorter"_s}));
    EXPECT_EQ(writer->draft(), u"Draft two"_s);
    const WriteText &second = lastTask(*device);
    EXPECT_EQ(second.instruction, u"Shorter"_s);
    EXPECT_EQ(second.text, u"Draft one"_s);
    // The history holds the asks before this one; the instruction under way travels in its own
    // field.
    EXPECT_EQ(second.history, QStringList{u"A welcome"_s});
    EXPECT_EQ(std::get<WriteText>(device->tasks().first()).text, QString())
        << "the first draft starts from nothing";
    EXPECT_FALSE(writer->asking());
}

// The history is capped at ten earlier asks: at ask 12 there are eleven before it, so ask 1 drops
// out. asks() still keeps all twelve.
TEST_F(DraftWriterTest, TheTwelfthAskCarriesAsksTwoToElevenOnly)
{
    QStringList expected;
    for (int i = 1; i <= 12; ++i) {
        askDone(u"Ask %1"_s.arg(i));
        if (i >= 2 && i <= 11)
            expected.append(u"Ask %1"_s.arg(i));
    }
    EXPECT_EQ(lastTask(*device).history, expected);
    EXPECT_EQ(writer->asks().size(), 12);
}

TEST_F(DraftWriterTest, TheSampleGoesWithEveryAsk)
{
    writer->setSample(u"Good evening, harbour friends."_s, u"en"_s);
    askDone(u"A welcome"_s);
    EXPECT_EQ(lastTask(*device).sample, u"Good evening, harbour friends."_s);
}

TEST_F(DraftWriterTest, TheFirstDraftsLanguageDecidesUntilSteppedBackToEmpty)
{
    askDone(english);
    ASSERT_EQ(lastTask(*device).language, u"en"_s);
    askDone(german);
    EXPECT_EQ(lastTask(*device).language, u"en"_s) << "a revision keeps the first draft's language";
    EXPECT_EQ(writer->settledLanguage(), u"en"_s);

    ASSERT_TRUE(writer->stepBack());
    EXPECT_EQ(writer->settledLanguage(), u"en"_s) << "a draft is left";
    // stepBack() hands back the instruction it removed. With the last draft gone, the settled
    // language goes too.
    ASSERT_EQ(writer->stepBack(), english);
    EXPECT_FALSE(writer->settledLanguage());
    EXPECT_TRUE(writer->isEmpty());

    askDone(german);
    EXPECT_EQ(lastTask(*device).language, u"de"_s) << "back at empty the next instruction decides anew";
}

struct FallbackRow {
    std::string name;
    QString sampleLanguage;
    QString opened;
    QString language;
};

class DraftWriterFallback : public DraftWriterTest, public ::testing::WithParamInterface<FallbackRow>
{};

TEST_P(DraftWriterFallback, AnInstructionWithoutLettersTakesTheSamplesLanguageElseTheDialogs)
{
    const FallbackRow &row = GetParam();
    // Set after the writer was built; the writer gets it through its callback and falls back on it
    // when the sample gives no language.
    opened = row.opened;
    writer->setSample(u"Bonsoir à tous."_s, row.sampleLanguage);
    // Digits and a sign hold no letters, so the instruction itself cannot decide the language.
    askDone(u"3 × 40"_s);
    EXPECT_EQ(lastTask(*device).language, row.language);
}

INSTANTIATE_TEST_SUITE_P(DraftWriter, DraftWriterFallback,
                         ::testing::Values(FallbackRow{"the sample's language", u"fr"_s, u"it"_s, u"fr"_s},
                                           FallbackRow{"no sample language", QString(), u"it"_s, u"it"_s}),
                         RowName());

struct SampleRow {
    std::string name;
    QString text;
    QString language;
    // Counts UTF-16 units, not characters: a character outside the basic plane takes two.
    qsizetype keptUnits;
    QString keptLanguage;
};

QString units(qsizetype count)
{
    return QString(count, u'a');
}

/// 5999 letters, then a pair whose low half stands at 6000.
QString pairAcrossTheCut()
{
    // The high half sits at index 5999 and the low half at 6000, 6001 units in all. A plain cut to
    // 6000 would keep a lone high half, so the writer must keep 5999.
    return units(5999) + QString::fromUcs4(U"\U0001F600", 1);
}

class DraftWriterSample : public DraftWriterTest, public ::testing::WithParamInterface<SampleRow>
{};

TEST_P(DraftWriterSample, KeepsAtMostSixThousandUnitsWithoutSplittingAPair)
{
    const SampleRow &row = GetParam();
    writer->setSample(row.text, row.language);
    EXPECT_EQ(writer->sample(), row.text.left(row.keptUnits));
    EXPECT_EQ(writer->sampleLanguage(), row.keptLanguage);
    // One call gives one notice, even for an empty text on a new writer.
    EXPECT_EQ(notified, 1);
}

// A pair that ends at unit 6000 (5998 letters plus 2) fits and stays whole; the b after it is cut.
// Blank text is kept as given but loses its language, so three spaces marked en leave no sample
// language.
INSTANTIATE_TEST_SUITE_P(
    DraftWriter, DraftWriterSample,
    ::testing::Values(SampleRow{"exactly 6000 units", units(6000), u"en"_s, 6000, u"en"_s},
                      SampleRow{"6001 plain units", units(6001), u"en"_s, 6000, u"en"_s},
                      SampleRow{"a pair across the cut", pairAcrossTheCut(), u"en"_s, 5999, u"en"_s},
                      SampleRow{"a pair ending at the cut",
                                units(5998) + QString::fromUcs4(U"\U0001F600", 1) + u"b", u"en"_s, 6000,
                                u"en"_s},
                      SampleRow{"only spaces", u"   "_s, u"en"_s, 3, QString()},
                      SampleRow{"empty", QString(), u"en"_s, 0, QString()}),
    RowName());

TEST_F(DraftWriterTest, WhileARequestRunsStepBackAndAskChangeNothing)
{
    askDone(u"A welcome"_s);
    TestGate answer;
    // Holds the next answer back, which keeps the request running until the gate opens.
    device->holdAt(&answer);
    auto asking = writer->ask(u"Shorter"_s, deviceDoor);
    ASSERT_TRUE(writer->running());
    EXPECT_FALSE(writer->canStepBack());
    EXPECT_FALSE(writer->isEmpty());
    EXPECT_EQ(writer->asking(), u"Shorter"_s);

    EXPECT_FALSE(writer->stepBack());
    auto ignored = writer->ask(u"Longer"_s, deviceDoor);
    EXPECT_TRUE(ignored.isReady());
    EXPECT_EQ(device->tasks().size(), 2) << "an ask while running is ignored, not queued";
    EXPECT_EQ(writer->asks(), QStringList{u"A welcome"_s});

    // Opening the gate finishes the task on the spot, with no event loop to wait for.
    answer.open();
    ASSERT_TRUE(asking.isReady());
    EXPECT_EQ(writer->asks(), (QStringList{u"A welcome"_s, u"Shorter"_s}));
    EXPECT_TRUE(writer->canStepBack());
}

TEST_F(DraftWriterTest, AFailureKeepsTheAskingInstructionAndTheDrafts)
{
    device->answer(u"Draft one"_s);
    askDone(u"A welcome"_s);
    device->answer(AiFailure(AiFailureKind::busy));
    askDone(u"Shorter"_s);

    EXPECT_EQ(writer->failure(), AiFailure(AiFailureKind::busy));
    // An instruction joins asks() when its draft arrives, so a failed one stays in asking()
    // instead and the earlier draft is untouched.
    EXPECT_EQ(writer->asking(), u"Shorter"_s);
    EXPECT_EQ(writer->asks(), QStringList{u"A welcome"_s});
    EXPECT_EQ(writer->draft(), u"Draft one"_s);

    // Returns the last instruction that produced a draft, not the failed one, which is dropped
    // along with the failure.
    EXPECT_EQ(writer->stepBack(), u"A welcome"_s);
    EXPECT_FALSE(writer->asking());
    EXPECT_FALSE(writer->failure()) << "stepping back clears the failure";
    EXPECT_EQ(writer->draft(), QString());
}

TEST_F(DraftWriterTest, ACancelledRequestLeavesNoTraceEvenWhenItsEngineAnswersLate)
{
    device->answer(u"Draft one"_s);
    askDone(u"A welcome"_s);
    TestGate answer;
    device->holdAt(&answer);
    device->setPartials({u"Half a"_s});
    auto asking = writer->ask(u"Shorter"_s, deviceDoor);
    const int before = notified;

    writer->cancel();
    EXPECT_GT(notified, before);
    EXPECT_FALSE(writer->running());
    EXPECT_FALSE(writer->asking());
    EXPECT_EQ(device->cancels(), 1);

    // The engine ends after the cancel, with a partial text and an answer to give; none of it may
    // reach the asks, the draft, writing() or failure().
    answer.open();
    EXPECT_EQ(writer->asks(), QStringList{u"A welcome"_s});
    EXPECT_EQ(writer->draft(), u"Draft one"_s);
    EXPECT_FALSE(writer->failure());
    EXPECT_EQ(writer->writing(), QString());
    EXPECT_TRUE(writer->canStepBack());
}

TEST_F(DraftWriterTest, ACancelledRequestThatEndsLateLeavesTheNextRequestAlone)
{
    TestGate first;
    device->holdAt(&first);
    auto cancelled = writer->ask(u"A welcome"_s, deviceDoor);
    writer->cancel();

    TestGate second;
    device->holdAt(&second);
    // Answers are taken as the gates open: the cancelled request behind the first gate uses up the
    // first one, leaving the second for the live request.
    device->answer(u"Dropped"_s);
    device->answer(u"Draft two"_s);
    auto asking = writer->ask(u"A farewell"_s, deviceDoor);
    ASSERT_TRUE(writer->running());
    first.open();
    EXPECT_TRUE(writer->running());
    EXPECT_EQ(writer->asking(), u"A farewell"_s) << "the late end does not touch the request under way";
    EXPECT_FALSE(writer->canStepBack());

    second.open();
    ASSERT_TRUE(asking.isReady());
    EXPECT_EQ(writer->asks(), QStringList{u"A farewell"_s});
    EXPECT_EQ(writer->draft(), u"Draft two"_s);
}

TEST_F(DraftWriterTest, ARefusedConsentLeavesNoTraceAndSendsNothing)
{
    consentAnswer = AiConsentAnswer{.allow = false, .remember = true};
    askDone(u"A welcome"_s, cloudDoor);
    EXPECT_EQ(consentAsked, 1);
    EXPECT_TRUE(cloud->tasks().isEmpty());
    EXPECT_FALSE(writer->asking());
    EXPECT_FALSE(writer->failure());
    EXPECT_TRUE(writer->isEmpty());
    // The answer had remember set, yet a refusal is not stored.
    EXPECT_FALSE(textConsent->remembered());
}

TEST_F(DraftWriterTest, ABlankInstructionAsksNothing)
{
    // Trimming leaves nothing, so the ask ends before any task or notice.
    askDone(u" \n\t "_s);
    EXPECT_TRUE(device->tasks().isEmpty());
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(writer->stepBack()) << "nothing to step back from";
}

TEST_F(DraftWriterTest, PassesOnTheRunnersWritingAndAfterDisposeNotifiesNobody)
{
    TestGate answer;
    device->holdAt(&answer);
    device->setPartials({u"Good"_s, u"Good evening"_s});
    QStringList seen;
    ScopedConnection watching = writer->observe([&] {
        if (!writer->writing().isEmpty())
            seen.append(writer->writing());
    });
    auto asking = writer->ask(u"A welcome"_s, deviceDoor);
    answer.open();
    EXPECT_EQ(seen, (QStringList{u"Good"_s, u"Good evening"_s}));

    TestGate late;
    device->holdAt(&late);
    auto second = writer->ask(u"Shorter"_s, deviceDoor);
    writer->dispose();
    // Counted after dispose(), so a notice sent by dispose() itself would go unseen here; what is
    // checked is silence once the engine answers.
    const int before = notified;
    late.open();
    EXPECT_EQ(notified, before);
    // The answer that came after dispose() is not added to the conversation either.
    EXPECT_EQ(writer->asks(), QStringList{u"A welcome"_s});
}

} // namespace
} // namespace kestrovale
