#include "kestrovale/analytics/read_end_notes.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

TEST(ReadEndQuestionTest, AReadOfAtLeastHalfRaisesAnUnansweredQuestionOnce)
{
    bool answered = false;
    DesktopMeasurement question([&answered] { return answered; });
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

TEST(ReadEndQuestionTest, AnAnsweredQuestionIsNeverRaised)
{
    DesktopCrashConsent consent([] { return true; });
    consent.noteReadEnded(0.9);
    EXPECT_FALSE(consent.askDue());
}

} // namespace
