/*
 * Checks when the host around the page asks its two consent questions and in which order. The
 * tests report how much of a text was read to the shared consent and measurement objects, and the
 * host, holding the same objects, opens the card that falls due. When another card is already open
 * it looks again after `retryDelay`, and the tests move the fixture's clock by hand to reach each
 * look. Pending events are drained before a check that nothing has opened, since otherwise a card
 * still on its way would go unnoticed.
 */
#include "consent_ask_fixture.h"

#include "kestrovale/consent_ask/crash_ask.h"
#include "kestrovale/consent_ask/measurement_ask.h"
#include "kestrovale/consent_ask/measurement_ask_host.h"
#include "kestrovale/core/one_shot.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale::testing {
namespace {

class MeasurementAskHostTest : public ConsentAskTest
{
public:
    /// The host around the page, inside the window, as the app's root
    /// places it; `askMeasurement` stands for the measurement card.
    MeasurementAskHost *makeHost(bool withMeasurementCard = false)
    {
        MeasurementAskHostSettings settings;
        // Without this, `askMeasurement` stays empty and the host has no way to ask the
        // measurement question.
        if (withMeasurementCard)
            settings.askMeasurement = [this](QWidget *) -> QCoro::Task<void> {
                // The call is noted first, then the asking stays open until the test completes
                // `measurementAnswered`, which lets a test look at the host while the question is
                // up.
                asked.append(u"measurement"_s);
                auto waiting = measurementAnswered->wait();
                co_await waiting;
            };
        return placed(settings);
    }
    /// The host as the app's root builds it, with the real measurement card.
    MeasurementAskHost *makeHostWithRealCard()
    {
        return placed(
            {.askMeasurement = [this](QWidget *over) { return showMeasurementAsk(over, measurement); },
             .covered = {}});
    }
    MeasurementAskHost *placed(MeasurementAskHostSettings settings)
    {
        // The host gets the very objects the test holds, so a read noted on `measurement` or
        // `consent` reaches it with no further call.
        auto *host = new MeasurementAskHost(engine, measurement, consent, new QWidget, std::move(settings),
                                            window.get());
        window->layout()->addWidget(host);
        host->show();
        return host;
    }
    /// Both questions hear of a read's end, as the prompter tells them.
    void readEnded(double fraction)
    {
        measurement->noteReadEnded(fraction);
        consent->noteReadEnded(fraction);
    }
    /// Escape and a press beside the card in front leave it in front.
    void tryToGetPast(const QString &cardKey)
    {
        QTest::keyClick(card(), Qt::Key_Escape);
        pressBeside();
        drainEvents();
        EXPECT_TRUE(part(cardKey)) << cardKey.toStdString() << " stays";
    }
    /// A report card stands for any dialog open over the window.
    QCoro::Task<void> otherDialog(std::optional<std::optional<CrashAnswer>> &into)
    {
        const auto asking = showCrashReportAsk(page);
        into = co_await asking;
    }

    std::shared_ptr<DesktopMeasurement> measurement = std::make_shared<DesktopMeasurement>();
    std::shared_ptr<InlineOneShot<bool>> measurementAnswered = InlineOneShot<bool>::make();
    QStringList asked;
};

TEST_F(MeasurementAskHostTest, AReadOfHalfTheTextBringsTheConsentCard)
{
    MeasurementAskHost *host = makeHost();
    drainEvents();
    EXPECT_FALSE(card()) << "nothing is due before a read";

    // 0.3 lies under the half that makes the question due, 0.7 below lies over it.
    consent->noteReadEnded(0.3);
    drainEvents();
    EXPECT_FALSE(card());

    consent->noteReadEnded(0.7);
    ASSERT_TRUE(cardShown());
    EXPECT_TRUE(part(u"crash.ask.accept"_s));
    EXPECT_TRUE(host->busy());
    // The question stops being due once its card is up, not first when it is answered.
    EXPECT_FALSE(consent->askDue()) << "shown";

    press(u"crash.ask.accept"_s);
    ASSERT_TRUE(waitUntil([&] { return !host->busy(); }));
    EXPECT_EQ(answer, true);
    consent->noteReadEnded(1.0);
    drainEvents();
    EXPECT_FALSE(card()) << "answered once, asked never again";
}

TEST_F(MeasurementAskHostTest, ACardAlreadyOpenPutsTheQuestionOffByTwoSecondsAtATime)
{
    MeasurementAskHost *host = makeHost();
    std::optional<std::optional<CrashAnswer>> other;
    // The lambda captures nothing and takes what it needs as parameters. Parameters live in the
    // coroutine's frame, while captures would go with the temporary lambda at the end of this
    // statement, with the coroutine still suspended. `into` refers to `other`, which lasts for the
    // whole test.
    auto otherCard = [](QWidget *over, std::optional<std::optional<CrashAnswer>> &into) -> QCoro::Task<void> {
        const auto asking = showCrashReportAsk(over);
        into = co_await asking;
    }(page, other);
    ASSERT_TRUE(cardShown());

    consent->noteReadEnded(0.9);
    drainEvents();
    EXPECT_TRUE(host->retryPending());
    EXPECT_TRUE(clock->hasPendingTimerOf(MeasurementAskHost::retryDelay));
    // Exactly one look falls in these two seconds; it finds the report card still open and sets
    // the next one.
    clock->advance(2s);
    drainEvents();
    EXPECT_TRUE(host->retryPending()) << "still covered: another look in two seconds";
    EXPECT_FALSE(part(u"crash.ask.accept"_s));

    QTest::keyClick(card(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return other.has_value(); }));
    drainEvents();
    // Deletions put off with `deleteLater` wait for the event loop, so they are run here by hand;
    // the closed card is then really gone when the host looks next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(part(u"crash.ask.accept"_s)) << "not before the next look";
    clock->advance(2s);
    ASSERT_TRUE(cardShown());
    EXPECT_TRUE(part(u"crash.ask.accept"_s));
    EXPECT_FALSE(host->retryPending());
    press(u"crash.ask.decline"_s);
    ASSERT_TRUE(waitUntil([&] { return !host->busy(); }));
    EXPECT_EQ(answer, false);
}

TEST_F(MeasurementAskHostTest, TheCrashQuestionComesBeforeTheMeasurementQuestion)
{
    MeasurementAskHost *host = makeHost(true);
    // Measurement is told first on purpose: the crash card must still come first, so the order
    // cannot come from the order of these calls.
    measurement->noteReadEnded(0.8);
    consent->noteReadEnded(0.8);
    ASSERT_TRUE(cardShown());
    EXPECT_TRUE(part(u"crash.ask.accept"_s));
    EXPECT_TRUE(asked.isEmpty()) << "the measurement question waits for the crash question";

    press(u"crash.ask.decline"_s);
    ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked, QStringList{u"measurement"_s});
    EXPECT_FALSE(measurement->askDue()) << "shown";
    EXPECT_TRUE(host->busy());
    // `askMeasurement` stores nothing in this test, so the test gives the answer itself and then
    // ends the asking; only then may the host stop being busy.
    measurement->setMeasuring(true);
    measurementAnswered->complete(true);
    ASSERT_TRUE(waitUntil([&] { return !host->busy(); }));
}

TEST_F(MeasurementAskHostTest, WithoutTheMeasurementCardADueMeasurementAsksNothing)
{
    MeasurementAskHost *host = makeHost();
    measurement->noteReadEnded(0.8);
    drainEvents();
    EXPECT_FALSE(card());
    EXPECT_FALSE(host->busy());
    // The host must not use up a question it cannot show.
    EXPECT_TRUE(measurement->askDue()) << "left for whoever asks it";
}

TEST_F(MeasurementAskHostTest, HalfAReadAsksTheCrashQuestionThenTheMeasurementQuestion)
{
    MeasurementAskHost *host = makeHostWithRealCard();
    // 0.49 and 0.5 stand on either side of the limit, and half itself already counts.
    readEnded(0.49);
    drainEvents();
    EXPECT_FALSE(card()) << "just under half the script proves nothing yet";
    EXPECT_FALSE(measurement->askDue());

    readEnded(0.5);
    ASSERT_TRUE(cardShown());
    EXPECT_TRUE(part(u"crash.ask"_s)) << "the crash question first";
    EXPECT_FALSE(part(u"measurement.ask"_s));
    tryToGetPast(u"crash.ask"_s);
    EXPECT_FALSE(part(u"measurement.ask"_s)) << "not while the crash card is up";

    press(u"crash.ask.accept"_s);
    // The second card follows the first without a new read, so the wait is for its own key;
    // waiting for just any card could be met by the crash card on its way out.
    ASSERT_TRUE(waitUntil([&] { return part(u"measurement.ask"_s) != nullptr; }));
    ASSERT_TRUE(cardShown());
    EXPECT_EQ(answer, true);
    EXPECT_FALSE(measurement->askDue()) << "shown";
    tryToGetPast(u"measurement.ask"_s);
    EXPECT_FALSE(measurement->answered());

    press(u"measurement.ask.decline"_s);
    ASSERT_TRUE(waitUntil([&] { return !host->busy(); }));
    // Declining counts as an answer: `answered()` turns true while `measuring()` stays false.
    EXPECT_TRUE(measurement->answered());
    EXPECT_FALSE(measurement->measuring());

    readEnded(1.0);
    drainEvents();
    EXPECT_FALSE(card()) << "answered once, asked never again";
    EXPECT_FALSE(host->retryPending());
}

TEST_F(MeasurementAskHostTest, ADialogOpenWhenTheQuestionFallsDueHoldsItUntilTwoSecondsAfterItCloses)
{
    MeasurementAskHost *host = makeHostWithRealCard();
    std::optional<std::optional<CrashAnswer>> other;
    auto dialog = otherDialog(other);
    ASSERT_TRUE(cardShown());

    // Only the measurement hears of this read, so no crash question can come in front of it.
    measurement->noteReadEnded(0.6);
    drainEvents();
    EXPECT_TRUE(host->retryPending());
    // Three looks of two seconds each, all finding the dialog; the question has to stay due
    // through every one of them.
    for (int look = 0; look < 3; ++look) {
        clock->advance(MeasurementAskHost::retryDelay);
        drainEvents();
        EXPECT_FALSE(part(u"measurement.ask"_s)) << "never over the open dialog";
        EXPECT_TRUE(measurement->askDue()) << "still due, not yet shown";
    }

    // The dialog goes half a look before the next one.
    clock->advance(1s);
    QTest::keyClick(card(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return other.has_value(); }));
    drainEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With the second before the dialog closed, this makes 1.999 seconds since the last look, so
    // nothing may open yet. The next millisecond completes the two seconds and brings the card,
    // here one second after the dialog went.
    clock->advance(999ms);
    drainEvents();
    EXPECT_FALSE(card());
    clock->advance(1ms);
    ASSERT_TRUE(cardShown()) << "at most two seconds after the dialog closed";
    EXPECT_TRUE(part(u"measurement.ask"_s));
    EXPECT_FALSE(host->retryPending());

    press(u"measurement.ask.accept"_s);
    ASSERT_TRUE(waitUntil([&] { return !host->busy(); }));
    EXPECT_TRUE(measurement->measuring());
}

} // namespace
} // namespace kestrovale::testing
