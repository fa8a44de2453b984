#include "kestrovale/analytics/read_end_notes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace kestrovale;

namespace {

TEST(ReadEndQuestionTest, AReadOfAtLeastHalfRaisesAnUnansweredQuestionOnce)
{
    bool answered = false;
    DesktopCrashConsent question(
        CrashAnswerStore{.read = [&answered] { return answered ? std::optional(true) : std::nullopt; },
                         .write = {}});
    int raised = 0;
    QObject::connect(&question, &ReadEndQuestion::askDueChanged, [&raised] { ++raised; });

    question.noteReadEnded(0.49);
    EXPECT_FALSE(question.askDue());
    question.noteReadEnded(0.5);
    question.noteReadEnded(1.0);
    EXPECT_TRUE(question.askDue());
    EXPECT_EQ(raised, 1);

    answered = true;
    EXPECT_FALSE(question.askDue());
}

TEST(ReadEndQuestionTest, AShownQuestionIsNoLongerDueAndALaterReadRaisesItAgain)
{
    DesktopCrashConsent consent(CrashAnswerStore{});
    int raised = 0;
    QObject::connect(&consent, &ReadEndQuestion::askDueChanged, [&raised] { ++raised; });
    consent.noteReadEnded(0.8);
    ASSERT_TRUE(consent.askDue());
    consent.askShown();
    EXPECT_FALSE(consent.askDue());
    EXPECT_EQ(raised, 1) << "showing it tells nobody";
    consent.noteReadEnded(0.8);
    EXPECT_TRUE(consent.askDue()) << "still unanswered";
    EXPECT_EQ(raised, 2);
}

TEST(ReadEndQuestionTest, AnAnsweredQuestionIsNeverRaised)
{
    DesktopCrashConsent consent(CrashAnswerStore{.read = [] { return std::optional(true); }});
    consent.noteReadEnded(0.9);
    EXPECT_FALSE(consent.askDue());
}

struct ReadEndCase {
    const char *name;
    double fraction;
    bool raises;
};

class CrashConsentReadEnd : public ::testing::TestWithParam<ReadEndCase>
{};

TEST_P(CrashConsentReadEnd, RaisesTheQuestionFromHalfARead)
{
    std::optional<bool> answer;
    DesktopCrashConsent consent(CrashAnswerStore{.read = [&answer] { return answer; },
                                                 .write = [&answer](std::optional<bool> a) { answer = a; }});
    consent.noteReadEnded(GetParam().fraction);
    EXPECT_EQ(consent.askDue(), GetParam().raises);
    consent.setReporting(false);
    EXPECT_FALSE(consent.askDue()) << "any answer settles it";
}

INSTANTIATE_TEST_SUITE_P(Fractions, CrashConsentReadEnd,
                         ::testing::Values(ReadEndCase{"justUnderHalf", 0.49, false},
                                           ReadEndCase{"half", 0.5, true},
                                           ReadEndCase{"notANumber", std::nan(""), true}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(DesktopCrashConsentTest, TellsOnlyOfChangedAnswers)
{
    std::optional<bool> answer;
    DesktopCrashConsent consent(CrashAnswerStore{.read = [&answer] { return answer; },
                                                 .write = [&answer](std::optional<bool> a) { answer = a; }});
    int told = 0;
    QObject::connect(&consent, &DesktopCrashConsent::answerChanged, [&told] { ++told; });
    EXPECT_FALSE(consent.reporting());
    consent.setReporting(false);
    EXPECT_EQ(told, 1) << "a refusal differs from no answer";
    consent.setReporting(false);
    EXPECT_EQ(told, 1);
    consent.setReporting(true);
    EXPECT_TRUE(consent.reporting());
    consent.eraseAnswer();
    EXPECT_EQ(told, 3);
    EXPECT_FALSE(consent.answered());
    consent.eraseAnswer();
    EXPECT_EQ(told, 3);
}

} // namespace
