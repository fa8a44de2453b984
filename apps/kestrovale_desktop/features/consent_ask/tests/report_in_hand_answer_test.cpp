/*
 * Checks what follows when someone answers the card for a failure report that is waiting to be
 * sent. The fixture files one report with a real `AskAtFailure` and replaces only the sending, so
 * each test begins with a report in hand. `sendReport` then opens the card, and the tests press a
 * part and wait for `done`. A table covers the answers by what is sent, stored, logged and told to
 * the user; two further tests cover closing the card and having nothing left to ask about.
 */
#include "consent_ask_fixture.h"

#include "kestrovale/consent_ask/report_in_hand_answer.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/crash/ask_at_failure.h"

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

/// The engine's `AskAtFailure` with a failure of the prompter in hand; its
/// sends are written down and answered with `sendSucceeds`.
class ReportInHandAnswerTest : public ConsentAskTest
{
public:
    ReportInHandAnswerTest()
    {
        // `answerDesktopReportInHand` is given only a widget, so `ask` has to be among the
        // engine's services before a test calls `sendReport`.
        engine.services().add(ask);
        auto filing = ask->file(ReportInHand{.where = u"engine_deaf"_s,
                                             .tags = {{u"surface"_s, u"desktop"_s}, {u"cause"_s, u"deaf"_s}},
                                             .fingerprint = {u"engine-fault"_s, u"deaf"_s, u"t-one"_s}},
                                true);
        // Waits in a local event loop until the filing is done. `offered` is what every test
        // builds on: the report is kept for the user's answer and has not been sent.
        EXPECT_EQ(QCoro::waitFor(filing), FailureFiling::offered);
    }

    /// Presses "Send report": the card opens over the page.
    void sendReport()
    {
        // Cleared before the coroutine starts, because the coroutine may finish within the call
        // when no card opens, and clearing it later would wipe that result.
        done = false;
        // Captures nothing: the coroutine outlives this temporary lambda, so the page and the flag
        // go in as parameters, which its frame keeps.
        answering = [](QWidget *over, bool &into) -> QCoro::Task<void> {
            const auto answeringReport = answerDesktopReportInHand(over);
            co_await answeringReport;
            into = true;
        }(page, done);
    }

    std::shared_ptr<AskAtFailure> ask = std::make_shared<AskAtFailure>(
        AskAtFailureSettings{.reporter = nullptr,
                             .throttle = CrashThrottle::inMemory(clock),
                             .consent = consent,
                             .sendOnce = [this](ReportInHand report) -> QCoro::Task<bool> {
                                 // `sent` and `sendSucceeds` are declared after `ask` but are read
                                 // only when a report is sent, by which time the fixture is
                                 // complete. A test can therefore choose the outcome at any time
                                 // before it presses an answer.
                                 sent.append(report.where);
                                 co_return sendSucceeds;
                             },
                             .askable = true});
    QStringList sent;
    bool sendSucceeds = true;
    bool done = false;
    // Kept in the fixture because the asking goes on after `sendReport` has returned.
    std::optional<QCoro::Task<void>> answering;
};

// One answer and its results. An empty `stored` means that no consent may be written, which
// differs from a stored `false`; an empty `notice` means that none may appear, and `tone` is then
// not looked at.
struct AnswerRow {
    const char *name;
    QString key;
    bool sendSucceeds;
    QStringList sent;
    std::optional<bool> stored;
    std::optional<QString> notice;
    NoticeTone tone;
    QString line;
};

class AnswerTable : public ReportInHandAnswerTest, public ::testing::WithParamInterface<AnswerRow>
{};

TEST_P(AnswerTable, EachAnswerSendsStoresAndTellsAsItShould)
{
    const AnswerRow &row = GetParam();
    sendSucceeds = row.sendSucceeds;
    sendReport();
    ASSERT_TRUE(cardShown());
    press(row.key);
    ASSERT_TRUE(waitUntil([&] { return done; }));

    EXPECT_EQ(sent, row.sent);
    EXPECT_EQ(answer, row.stored);
    // Compares the whole log, so a second line would fail as well as a wrong one.
    EXPECT_EQ(log, QStringList{row.line});
    // Any of these answers uses up the report, even when the send fails, so nothing is left to
    // offer.
    EXPECT_FALSE(ask->offer());
    if (row.notice) {
        // The notice may come after the asking has ended, so it gets a wait of its own.
        ASSERT_TRUE(waitUntil([&] { return notice().has_value(); }));
        EXPECT_EQ(notice()->text, *row.notice);
        EXPECT_EQ(notice()->tone, row.tone);
    } else {
        drainEvents();
        EXPECT_FALSE(notice()) << "no notice after Never send";
    }
}

// "once" and "always" send the same report and show the same words; they differ in what is stored,
// nothing against `true`. In "never" the send would succeed, so its empty list shows that no send
// was tried, not that one failed.
INSTANTIATE_TEST_SUITE_P(Answers, AnswerTable,
                         ::testing::Values(AnswerRow{"once",
                                                     u"crash.answer.once"_s,
                                                     true,
                                                     {u"engine_deaf"_s},
                                                     std::nullopt,
                                                     u"The report has been sent. Thank you."_s,
                                                     NoticeTone::success,
                                                     u"[crash] report in hand answered once: sent=true"_s},
                                           AnswerRow{"always",
                                                     u"crash.answer.always"_s,
                                                     true,
                                                     {u"engine_deaf"_s},
                                                     true,
                                                     u"The report has been sent. Thank you."_s,
                                                     NoticeTone::success,
                                                     u"[crash] report in hand answered always: sent=true"_s},
                                           AnswerRow{"onceNotTaken",
                                                     u"crash.answer.once"_s,
                                                     false,
                                                     {u"engine_deaf"_s},
                                                     std::nullopt,
                                                     u"The report could not be sent."_s,
                                                     NoticeTone::error,
                                                     u"[crash] report in hand answered once: sent=false"_s},
                                           AnswerRow{"never",
                                                     u"crash.answer.never"_s,
                                                     true,
                                                     {},
                                                     false,
                                                     std::nullopt,
                                                     NoticeTone::info,
                                                     u"[crash] report in hand answered never: sent=false"_s}),
                         RowName());

TEST_F(ReportInHandAnswerTest, ClosingTheCardKeepsTheReportInHand)
{
    sendReport();
    ASSERT_TRUE(cardShown());
    press(u"crash.ask.close"_s);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(ask->offer());
    // The values asked for are those of the `cause` and `surface` tags filed in the constructor.
    EXPECT_TRUE(ask->offersFor(u"deaf"_s, {u"desktop"_s})) << "the button stays";
    EXPECT_FALSE(answer.has_value());
}

TEST_F(ReportInHandAnswerTest, WithNothingInHandNoCardOpens)
{
    // The report was offered while the consent was still open; deciding the consent now has to
    // withdraw it, so the asking ends by itself without a card.
    consent->setReporting(false); // answered in the settings meanwhile
    sendReport();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(card());
}

} // namespace
} // namespace kestrovale::testing
