/*
 * Opens the crash consent card and the crash report card over a page, acts on them with keys and
 * presses, and checks what the asking gives back and what is stored. An asking runs in a small
 * coroutine that suspends while its card is up and writes to a local of the test when it ends, so
 * a test opens a card, acts, then waits for that local to change. Those locals are taken by
 * reference and must outlive the asking. The last test builds cards directly, with no asking
 * around them.
 */
#include "consent_ask_fixture.h"

#include "kestrovale/consent_ask/crash_ask.h"
#include "kestrovale/consent_ask/crash_ask_card.h"
#include "kestrovale/design/theme/font_size.h"

#include <QApplication>
#include <QFontMetricsF>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

QCoro::Task<void> consentAsked(QWidget *over, std::shared_ptr<DesktopCrashConsent> consent, bool &done)
{
    const auto asking = showCrashAsk(over, std::move(consent));
    co_await asking;
    done = true;
}

// The outer optional fills when the asking ends, and the inner one holds the answer. A card closed
// without an answer therefore leaves `into` filled with an empty optional, which a single optional
// could not tell from a card still open.
QCoro::Task<void> reportAsked(QWidget *over, std::optional<std::optional<CrashAnswer>> &into)
{
    const auto asking = showCrashReportAsk(over);
    into = co_await asking;
}

using CrashAskTest = ConsentAskTest;

TEST_F(CrashAskTest, TheConsentCardClosesOnlyByItsAnswers)
{
    const struct {
        const char *name;
        QString key;
        bool stored;
    } answers[] = {{"decline", u"crash.ask.decline"_s, false}, {"accept", u"crash.ask.accept"_s, true}};
    for (const auto &row : answers) {
        // The row before leaves its answer stored; without this reset the second row would find
        // `false` where it expects nothing yet.
        answer.reset();
        bool done = false;
        auto asking = consentAsked(page, consent, done);
        ASSERT_TRUE(cardShown()) << row.name;
        EXPECT_FALSE(part(u"crash.ask.close"_s)) << "no close button";
        QTest::keyClick(card(), Qt::Key_Escape);
        pressBeside();
        drainEvents();
        ASSERT_TRUE(card()) << row.name << ": Escape and a press beside it leave it open";
        EXPECT_FALSE(done);
        EXPECT_FALSE(answer.has_value());

        press(row.key);
        ASSERT_TRUE(waitUntil([&] { return done; })) << row.name;
        // An empty optional does not equal `false`, so declining has to store a real `false` to
        // pass.
        EXPECT_EQ(answer, row.stored) << row.name;
        EXPECT_FALSE(card());
    }
}

TEST_F(CrashAskTest, TheReportCardGivesItsAnswerOrNoneWhenClosed)
{
    const struct {
        const char *name;
        std::function<void(CrashAskTest &)> act;
        std::optional<CrashAnswer> expected;
    } rows[] = {
        {"always", [](CrashAskTest &t) { t.press(u"crash.answer.always"_s); }, CrashAnswer::always},
        {"once", [](CrashAskTest &t) { t.press(u"crash.answer.once"_s); }, CrashAnswer::once},
        {"never", [](CrashAskTest &t) { t.press(u"crash.answer.never"_s); }, CrashAnswer::never},
        {"close button", [](CrashAskTest &t) { t.press(u"crash.ask.close"_s); }, std::nullopt},
        {"press beside", [](CrashAskTest &t) { t.pressBeside(); }, std::nullopt},
        {"Escape", [](CrashAskTest &t) { QTest::keyClick(t.card(), Qt::Key_Escape); }, std::nullopt},
    };
    for (const auto &row : rows) {
        std::optional<std::optional<CrashAnswer>> given;
        auto asking = reportAsked(page, given);
        ASSERT_TRUE(cardShown()) << row.name;
        row.act(*this);
        ASSERT_TRUE(waitUntil([&] { return given.has_value(); })) << row.name;
        EXPECT_EQ(*given, row.expected) << row.name;
        EXPECT_FALSE(answer.has_value()) << "the card itself stores nothing";
        // Lets what is left of this card's closing run before the next row opens another one.
        drainEvents();
    }
}

TEST_F(CrashAskTest, TheThreeAnswersStandInARowUntilTheCardGrowsNarrow)
{
    const struct {
        const char *name;
        int windowWidth;
        bool column;
    } rows[] = {{"wide", 1200, false}, {"narrow", 420, true}};
    for (const auto &row : rows) {
        // The width is set before the card opens, so the card is laid out for it from the start.
        window->resize(row.windowWidth, 800);
        std::optional<std::optional<CrashAnswer>> given;
        auto asking = reportAsked(page, given);
        ASSERT_TRUE(cardShown()) << row.name;
        drainEvents();
        QWidget *always = part(u"crash.answer.always"_s);
        QWidget *once = part(u"crash.answer.once"_s);
        QWidget *never = part(u"crash.answer.never"_s);
        ASSERT_TRUE(always && once && never) << row.name;
        // All positions below are relative to this shared parent.
        const QWidget *bar = always->parentWidget();
        if (row.column) {
            EXPECT_LT(always->y(), once->y()) << row.name;
            EXPECT_EQ(once->y() - always->y(), always->height() + 8) << "8 apart";
            EXPECT_LT(once->y(), never->y());
            for (const QWidget *button : {always, once, never})
                EXPECT_EQ(button->width(), bar->width()) << "full width";
        } else {
            EXPECT_EQ(always->y(), once->y()) << row.name;
            EXPECT_EQ(once->y(), never->y());
            // `right()` is the last pixel inside a rectangle, hence the extra 1: a button at x 0
            // and 100 wide has its right at 99, and the next one at 110 gives 110 - 99 - 1 = 10.
            EXPECT_EQ(once->x() - always->geometry().right() - 1, 10) << "10 apart";
            EXPECT_EQ(never->geometry().right(), bar->width() - 1) << "at the end";
            // One width for all three: the widest label at 13 semi-bold, plus 33.
            QFont font = QApplication::font();
            setLogicalPixelSize(font, 13);
            font.setWeight(QFont::DemiBold);
            const QFontMetricsF metrics(font);
            double widest = 0;
            for (const QString &label : {u"Always send"_s, u"Send only this one"_s, u"Never send"_s})
                widest = std::max(widest, metrics.horizontalAdvance(label));
            // The width is rounded up so that the widest label still fits: a label of 118.4 gives
            // 151.4, so each button is 152 wide.
            for (const QWidget *button : {always, once, never})
                EXPECT_EQ(button->width(), int(std::ceil(widest + 33))) << row.name;
        }
        // Closes the card without an answer, so the coroutine is done with `given` before the row
        // ends.
        pressBeside();
        ASSERT_TRUE(waitUntil([&] { return given.has_value(); })) << row.name;
        drainEvents();
    }
}

TEST_F(CrashAskTest, ThePolicyLinkNamesTheCrashReportsSection)
{
    const std::optional<QUrl> policy = crashPolicyUri();
    if (!policy)
        GTEST_SKIP() << "this build names no web site";
    EXPECT_EQ(policy->path(), u"/privacy"_s);
    EXPECT_EQ(policy->fragment(), u"crash-reports"_s);

    // Without a launcher the card offers no link that would go nowhere.
    auto *card = new CrashAskCard(CrashAskMode::consent, {}, page);
    EXPECT_FALSE(card->part(u"crash.ask.more"));
    int opened = 0;
    auto *linked = new CrashAskCard(CrashAskMode::consent, {.openPolicy = [&opened] { ++opened; }}, page);
    ASSERT_TRUE(linked->part(u"crash.ask.more"));
    // No modal card sizes this one, so the test gives it a size and shows it; the click below
    // needs a link that has been laid out.
    linked->resize(CrashAskCard::width, linked->heightForWidth(int(CrashAskCard::width)));
    linked->show();
    QTest::mouseClick(linked->part(u"crash.ask.more"), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace kestrovale::testing
