/*
 * Pins down the small shared types of the AI package: engine identifiers, failures and their
 * printed forms, enumeration names, the language of a task and the default batch size. Most checks
 * are tables of rows run through one parameterised test, and the row name becomes part of the test
 * name. Failures get the closest look, because several refinements share one kind and must still
 * be told apart.
 */
#include "kestrovale/ai/ai_failure.h"
#include "kestrovale/ai/ai_names.h"
#include "kestrovale/ai/text_task.h"
#include "kestrovale/ai/translation_engine.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

struct IdentifierRow {
    std::string name;
    QString id;
    bool device;
    bool cloud;
};

class EngineIdentifiers : public ::testing::TestWithParam<IdentifierRow>
{};

// Both tests run on each identifier, since one may be neither: the prefix has to be lower case and
// include its colon. "device" and "Cloud:anthropic" therefore fail both, and an empty identifier
// belongs to no place.
TEST_P(EngineIdentifiers, AreTestedByTheirPrefix)
{
    const IdentifierRow &row = GetParam();
    EXPECT_EQ(AiEngines::isDevice(row.id), row.device);
    EXPECT_EQ(AiEngines::isCloud(row.id), row.cloud);
}

INSTANTIATE_TEST_SUITE_P(
    Ai, EngineIdentifiers,
    ::testing::Values(IdentifierRow{"the_on_device_model", AiEngines::deviceModel.toString(), true, false},
                      IdentifierRow{"the_assist_service", AiEngines::cloudAssist.toString(), false, true},
                      IdentifierRow{"the_empty_text", QString(), false, false},
                      IdentifierRow{"a_bare_model_word", u"gemma-3-4b"_s, false, false},
                      IdentifierRow{"a_prefix_without_its_colon", u"device"_s, false, false},
                      IdentifierRow{"a_prefix_in_capitals", u"Cloud:anthropic"_s, false, false},
                      IdentifierRow{"a_version_made_by_hand", u"me"_s, false, false}),
    testing::RowName());

struct PrintRow {
    std::string name;
    AiFailure failure;
    QString printed;
};

class FailurePrints : public ::testing::TestWithParam<PrintRow>
{};

TEST_P(FailurePrints, AsTheLogsShowThem)
{
    EXPECT_EQ(toString(GetParam().failure), GetParam().printed);
}

// A failure that is just a kind prints as AiFailure with the kind in brackets, while the
// refinements print under their own type names. AiTooLong adds the part and the limit, so the text
// row gives "AiTooLong(text, 20000)".
INSTANTIATE_TEST_SUITE_P(
    Ai, FailurePrints,
    ::testing::Values(
        PrintRow{"limit", AiFailure::limitUntil(std::nullopt), u"AiFailure(limit)"_s},
        PrintRow{"busy", AiFailureKind::busy, u"AiFailure(busy)"_s},
        PrintRow{"offline", AiFailureKind::offline, u"AiFailure(offline)"_s},
        PrintRow{"failed", AiFailureKind::failed, u"AiFailure(failed)"_s},
        PrintRow{"too_long_history", AiTooLong{TooLongPart::history, 10}, u"AiTooLong(history, 10)"_s},
        PrintRow{"too_long_text", AiTooLong{TooLongPart::text, 20000}, u"AiTooLong(text, 20000)"_s},
        PrintRow{"unwritten", AiUnwritten{}, u"AiUnwritten"_s},
        PrintRow{"cancelled", AiCancelled{}, u"AiCancelled"_s}),
    testing::RowName());

// Enumerations join type and member with a dot, which keeps AiFailureKind.offline distinct from
// the failure printed as AiFailure(offline).
TEST(AiVocabulary, EnumerationsPrintTheirTypeAndMember)
{
    EXPECT_EQ(toString(AiAction::assistant), u"AiAction.assistant"_s);
    EXPECT_EQ(toString(AiFailureKind::offline), u"AiFailureKind.offline"_s);
    EXPECT_EQ(toString(AiWhere::automatic), u"AiWhere.automatic"_s);
    EXPECT_EQ(toString(TooLongPart::draft), u"TooLongPart.draft"_s);
    EXPECT_EQ(toString(AiDoor::device), u"AiDoor.device"_s);
}

TEST(AiVocabulary, TheSevenFailuresAreToldApart)
{
    const QList<AiFailure> failures = {AiFailure::limitUntil(std::nullopt),
                                       AiFailureKind::busy,
                                       AiFailureKind::offline,
                                       AiFailureKind::failed,
                                       AiTooLong{TooLongPart::sample, 6000},
                                       AiUnwritten{},
                                       AiCancelled{}};
    // Compares all 49 ordered pairs, so equality is checked in both directions and of each failure
    // with itself.
    for (qsizetype i = 0; i < failures.size(); ++i) {
        for (qsizetype j = 0; j < failures.size(); ++j)
            EXPECT_EQ(failures[i] == failures[j], i == j) << i << " " << j;
    }
    // The refinements are failures of the kind `failed` without a renewal time.
    for (const AiFailure &refined : failures.mid(4)) {
        // mid(4) takes the last three entries: too long, unwritten and cancelled. Code that looks
        // at kind() alone sees them as ordinary failures, so a caller that cares must ask for the
        // refinement.
        EXPECT_EQ(refined.kind(), AiFailureKind::failed);
        EXPECT_FALSE(refined.resetsAt());
    }
    // tooLong() gives a pointer to the details, or null when the failure is another one. Entry 3
    // is the plain failed kind and must not pass for any refinement.
    EXPECT_EQ(failures[4].tooLong()->limit, 6000);
    EXPECT_EQ(failures[3].tooLong(), nullptr);
    EXPECT_TRUE(failures[5].unwritten());
    EXPECT_TRUE(failures[6].cancelled());
    EXPECT_FALSE(failures[3].cancelled());
}

TEST(AiVocabulary, ALimitKeepsItsRenewalTimeInUtc)
{
    const DateTime renewal = DateTime::fromMillisecondsSinceEpoch(1'750'000'000'000, false);
    const AiFailure limit = AiFailure::limitUntil(renewal);
    // An assertion, not an expectation, because the following lines dereference the optional and
    // must not run when it is empty.
    ASSERT_TRUE(limit.resetsAt());
    EXPECT_TRUE(limit.resetsAt()->isUtc());
    EXPECT_EQ(limit.resetsAt()->millisecondsSinceEpoch(), 1'750'000'000'000);
    EXPECT_FALSE(AiFailure(AiFailureKind::busy).resetsAt());
}

struct LanguageRow {
    std::string name;
    QString text;
    QString expected;
};

class TaskLanguage : public ::testing::TestWithParam<LanguageRow>
{};

// Passes "fr" as the fallback in all rows. No row holds French, so an expected "fr" means nothing
// was detected and "de" can only come from the text.
TEST_P(TaskLanguage, IsGuessedFromTheOpeningOfTheText)
{
    EXPECT_EQ(languageOf(GetParam().text, u"fr"_s), GetParam().expected);
}

// 78 units long, with a trailing space so that repeated copies stay apart.
const QString german = u"Der schnelle braune Fuchs springt über den faulen Hund und läuft dann weiter. "_s;

// In the third-to-last row the 3120 units of German start right after the 2000 digits, just
// outside the part examined, so the fallback stands. In the row after it the German comes first
// and the digits that follow do not outweigh it.
INSTANTIATE_TEST_SUITE_P(
    Ai, TaskLanguage,
    ::testing::Values(LanguageRow{"digits_and_punctuation", u"12, 34 - 56!? (7)"_s, u"fr"_s},
                      LanguageRow{"empty", QString(), u"fr"_s}, LanguageRow{"german", german, u"de"_s},
                      // Only the first 2000 units are looked at.
                      LanguageRow{"german_after_2000_digits", QString(2000, u'7') + german.repeated(40),
                                  u"fr"_s},
                      LanguageRow{"german_then_5000_digits", german + QString(5000, u'7'), u"de"_s},
                      // A letter the detector does not know leaves it at the fallback.
                      LanguageRow{"a_letter_outside_the_plane", u"𐐷"_s, u"fr"_s}),
    testing::RowName());

TEST(AiVocabulary, ATaskKnowsTheLanguageOfItsAnswer)
{
    EXPECT_EQ(taskLanguage(WriteText{.language = u"de"_s, .instruction = u"x"_s}), u"de"_s);
    EXPECT_EQ(taskLanguage(RewriteText{.language = u"ka"_s}), u"ka"_s);
    EXPECT_EQ(taskLanguage(FixText{.language = u"el"_s}), u"el"_s);
}

// The smallest engine that satisfies the interface. Its batch size is the one thing that varies;
// the rest returns fixed values.
class BatchedEngine final : public TranslationEngine
{
public:
    explicit BatchedEngine(std::optional<int> size) : m_size(size) {}
    QString id() const override { return u"cloud:test"_s; }
    bool isCloud() const override { return true; }
    bool available() const override { return true; }
    std::optional<int> batchSize() const override { return m_size; }
    QCoro::Task<AiResult<TranslationMap>> translate(TranslationRequest, TranslationProgress) override
    {
        // The co_return makes this a coroutine, as the task return type requires, and it finishes
        // with an empty map.
        co_return AiResult<TranslationMap>(TranslationMap());
    }
    void cancel() override {}

private:
    std::optional<int> m_size;
};

// An empty batch size falls back to 8, while a number named by the engine is used as it stands.
TEST(AiVocabulary, CallersBatchEightBlocksWhenTheEngineNamesNoNumber)
{
    EXPECT_EQ(batchSizeOf(BatchedEngine(std::nullopt)), 8);
    EXPECT_EQ(batchSizeOf(BatchedEngine(3)), 3);
}

} // namespace
} // namespace kestrovale
