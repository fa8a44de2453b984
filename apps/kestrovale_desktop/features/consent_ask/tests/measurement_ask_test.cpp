/*
 * Checks the measurement card: how it closes, what its answers store, where its policy link leads
 * and how its long text is laid out. Most tests open it through a coroutine that sets `done` when
 * the asking ends, then press a part found by its key and wait for `done`. The stored result is
 * read from the `DesktopMeasurement` handed to the asking. The link test also runs the crash
 * consent card, so that both cards are held to the same behaviour with different sections.
 */
#include "consent_ask_fixture.h"

#include "kestrovale/analytics/desktop_measurement.h"
#include "kestrovale/consent_ask/crash_ask.h"
#include "kestrovale/consent_ask/crash_ask_card.h"
#include "kestrovale/consent_ask/measurement_ask.h"
#include "kestrovale/consent_ask/measurement_ask_card.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

// Runs until its first suspension at the call, so the card is already being opened when the test
// goes on. `done` must outlive the asking, as it is written through the reference at the end.
QCoro::Task<void> measurementAsked(QWidget *over, std::shared_ptr<DesktopMeasurement> measurement, bool &done)
{
    const auto asking = showMeasurementAsk(over, std::move(measurement));
    co_await asking;
    done = true;
}

QCoro::Task<void> crashAsked(QWidget *over, std::shared_ptr<DesktopCrashConsent> consent, bool &done)
{
    const auto asking = showCrashAsk(over, std::move(consent));
    co_await asking;
    done = true;
}

// GoogleTest builds a new fixture for each test, so each one starts with a measurement nobody has
// answered.
class MeasurementAskTest : public ConsentAskTest
{
public:
    std::shared_ptr<DesktopMeasurement> measurement = std::make_shared<DesktopMeasurement>();
};

TEST_F(MeasurementAskTest, TheCardClosesOnlyByItsAnswers)
{
    const struct {
        const char *name;
        QString key;
        bool measuring;
    } answers[] = {{"Don’t share", u"measurement.ask.decline"_s, false},
                   {"Share usage data", u"measurement.ask.accept"_s, true}};
    for (const auto &row : answers) {
        // An answer stays in its object, so each row needs a new one; with the first row's,
        // `answered()` would be true before anything was pressed.
        measurement = std::make_shared<DesktopMeasurement>();
        bool done = false;
        auto asking = measurementAsked(page, measurement, done);
        ASSERT_TRUE(cardShown()) << row.name;
        ASSERT_TRUE(part(u"measurement.ask"_s)) << row.name;
        QTest::keyClick(card(), Qt::Key_Escape);
        pressBeside();
        drainEvents();
        ASSERT_TRUE(card()) << row.name << ": Escape and a press beside it leave it open";
        EXPECT_FALSE(done);
        EXPECT_FALSE(measurement->answered()) << row.name;

        press(row.key);
        ASSERT_TRUE(waitUntil([&] { return done; })) << row.name;
        // Both answers must leave `answered()` true; only `measuring()` tells declining from
        // accepting.
        EXPECT_TRUE(measurement->answered()) << row.name;
        EXPECT_EQ(measurement->measuring(), row.measuring) << row.name;
        EXPECT_FALSE(card()) << row.name;
    }
}

// Each consent card links to its own section of the policy page, and
// following the link answers nothing.
TEST_F(MeasurementAskTest, EachPolicyLinkOpensItsOwnSectionAndTheCardStays)
{
    // The table covers both cards, so one missing address is enough to skip the test.
    if (!measurementPolicyUri() || !crashPolicyUri())
        GTEST_SKIP() << "this build names no web site";
    const struct {
        const char *name;
        // The callbacks take the fixture as a parameter because the table mixes two askings that
        // store their answers in different places: `measurement` for one, `answer` for the other.
        std::function<QCoro::Task<void>(MeasurementAskTest &, bool &)> ask;
        QString link;
        QString answer;
        QString fragment;
        std::function<bool(MeasurementAskTest &)> answered;
    } cards[] = {
        {"measurement",
         [](MeasurementAskTest &t, bool &done) { return measurementAsked(t.page, t.measurement, done); },
         u"measurement.ask.policy"_s, u"measurement.ask.decline"_s, u"usage-data"_s,
         [](MeasurementAskTest &t) { return t.measurement->answered(); }},
        {"crash", [](MeasurementAskTest &t, bool &done) { return crashAsked(t.page, t.consent, done); },
         u"crash.ask.more"_s, u"crash.ask.decline"_s, u"crash-reports"_s,
         [](MeasurementAskTest &t) { return t.answer.has_value(); }},
    };
    for (const auto &row : cards) {
        // Emptied for each row, so that a count of 1 means this card's link and not the one
        // before.
        browser.launched.clear();
        bool done = false;
        auto asking = row.ask(*this, done);
        ASSERT_TRUE(cardShown()) << row.name;
        press(row.link);
        drainEvents();
        // Has to stop the test on failure, since `first()` below needs a list that is not empty.
        ASSERT_EQ(browser.launched.size(), 1) << row.name;
        EXPECT_EQ(browser.launched.first().path(), u"/privacy"_s) << row.name;
        EXPECT_EQ(browser.launched.first().fragment(), row.fragment) << row.name;
        EXPECT_TRUE(card()) << row.name << ": reading the policy is no answer";
        EXPECT_FALSE(done) << row.name;
        EXPECT_FALSE(row.answered(*this)) << row.name;

        // A real answer ends this asking, so the next row starts with no card open.
        press(row.answer);
        ASSERT_TRUE(waitUntil([&] { return done; })) << row.name;
    }
}

TEST_F(MeasurementAskTest, WithoutABrowserTheCardOffersNoPolicyLink)
{
    // Both callbacks are empty; the missing link callback takes away the link alone, and the
    // answers remain.
    auto *bare = new MeasurementAskCard({}, {}, page);
    EXPECT_FALSE(bare->part(u"measurement.ask.policy"));
    EXPECT_TRUE(bare->part(u"measurement.ask.accept"));
}

// The words run longer than the card: they scroll, none of them is cut, and
// the answers stay at the card's foot, at its end, whatever the scroll.
TEST_F(MeasurementAskTest, TheWordsScrollAboveAnswersThatStayInView)
{
    bool done = false;
    auto asking = measurementAsked(page, measurement, done);
    ASSERT_TRUE(cardShown());
    drainEvents();
    auto *content = qobject_cast<MeasurementAskCard *>(part(u"measurement.ask"_s));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->size(), QSize(560, 560)) << "its own size, not its words' height";

    auto *scroll = qobject_cast<QScrollArea *>(content->part(u"measurement.ask.scroll"));
    QWidget *footer = content->part(u"measurement.ask.footer");
    QWidget *decline = content->part(u"measurement.ask.decline");
    QWidget *accept = content->part(u"measurement.ask.accept");
    ASSERT_TRUE(scroll && footer && decline && accept);
    // `bottom()` is the last row inside the rectangle: in a card 560 high a footer that closes it
    // ends at 559.
    EXPECT_EQ(footer->geometry().bottom(), content->height() - 1) << "the footer closes the card";
    EXPECT_EQ(footer->width(), content->width());
    // The footer starts on the row right after the scroll area, with neither a gap nor an overlap.
    EXPECT_EQ(scroll->geometry().bottom() + 1, footer->y());
    EXPECT_EQ(decline->y(), accept->y()) << "one row";
    EXPECT_LT(decline->geometry().right(), accept->x()) << "decline first";
    // The footer is as wide as the card, so with 24 left free at its end the button's last pixel
    // lies at 560 - 1 - 24 = 535.
    EXPECT_EQ(accept->geometry().right(), footer->width() - 1 - 24) << "at the end";

    QScrollBar *bar = scroll->verticalScrollBar();
    // If the words fitted, there would be nothing to scroll and the checks after this would prove
    // nothing, so the test stops here.
    ASSERT_GT(bar->maximum(), 0) << "the English words are longer than the card";
    QWidget *words = scroll->widget();
    for (const char *key :
         {"measurement.ask.title", "measurement.ask.lead", "measurement.ask.body", "measurement.ask.never",
          "measurement.ask.identity", "measurement.ask.processor", "measurement.ask.later"}) {
        auto *label = content->findChild<QLabel *>(QString::fromLatin1(key));
        ASSERT_TRUE(label) << key;
        EXPECT_FALSE(label->text().isEmpty()) << key;
        // `heightForWidth` gives the height the wrapped text needs at the label's present width; a
        // lower label would lose its last lines.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << key << " is cut";
        EXPECT_LE(label->geometry().right(), words->width()) << key;
    }
    bar->setValue(bar->maximum());
    drainEvents();
    QWidget *policy = content->part(u"measurement.ask.policy");
    ASSERT_TRUE(policy);
    const QRect seen = scroll->viewport()->rect();
    // The link lies in the scrolled content, so its corner is mapped into the viewport before
    // comparing; `contains` then asks for the whole link, not just a part of it.
    const QRect policyInView(policy->mapTo(scroll->viewport(), QPoint(0, 0)), policy->size());
    EXPECT_TRUE(seen.contains(policyInView)) << "the link is reached at the end";
    EXPECT_EQ(footer->geometry().bottom(), content->height() - 1) << "the answers did not move";

    press(u"measurement.ask.accept"_s);
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

TEST_F(MeasurementAskTest, TheAskingEndsWithItsWindowAndStoresNothing)
{
    bool done = false;
    auto asking = measurementAsked(page, measurement, done);
    ASSERT_TRUE(cardShown());
    // Destroys the window while the card is open, so the asking has to end without any answer. The
    // window must not be used after this.
    window.reset();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(measurement->answered());
}

} // namespace
} // namespace kestrovale::testing
