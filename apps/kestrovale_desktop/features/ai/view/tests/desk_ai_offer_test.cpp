/*
 * Runs the offer coroutines against a fixture window and a bench holding the preferences, the AI
 * and a model server, then taps the card and reads what the coroutine left in the fixture.
 * maybeShow depends on a stored launch count and a stored mark that the offer was made. explain
 * disregards that mark and either shows the card or calls the accept callback straight away. Each
 * test prepares the bench first, starts a coroutine, acts on the card if one is due, and then
 * waits for the end. A separate parameterised fixture opens the card directly to check its wording
 * by language.
 */
#include "kestrovale/desktop_ai_view/desk_ai_offer.h"

#include "desk_ai_section_fixture.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

/// The offer over a window, its answers kept as they come.
class DeskAiOfferTest : public DeskAiSectionFixture
{
protected:
    explicit DeskAiOfferTest(QStringView language = u"en") : DeskAiSectionFixture(language) {}

    void TearDown() override
    {
        // A card left open is answered no once its window goes.
        window.reset();
        // The coroutine writes through a plain pointer to this fixture, so it has to end before
        // the fixture is destroyed. A null running means that the test started none.
        EXPECT_TRUE(waitUntil([this] { return !running || finished; }));
    }

    void launches(qint64 count)
    {
        // Blocks until the write is through, so a maybeShow that follows reads the new count.
        QCoro::waitFor(bench.preferences.setInt(u"desk.ai.offer.launches.v1"_s, count));
    }

    void maybeShow()
    {
        // The lambda captures nothing and takes all it needs as parameters. Captures would live in
        // the temporary closure, which is gone after this statement, while parameters are kept in
        // the coroutine's own frame.
        running = std::make_unique<QCoro::Task<void>>([](DeskAiOfferTest *test, QWidget *context,
                                                         std::shared_ptr<DesktopAi> ai) -> QCoro::Task<void> {
            const auto showing = DeskAiOffer::maybeShow(
                context, std::move(ai), [test] { ++test->accepted; }, test->bench.preferences);
            test->shown = co_await showing;
            test->finished = true;
        }(this, window.get(), bench.ai()));
    }

    // There is no result to keep here, so tests judge this path by the accepted count and by
    // whether a card is up.
    void explain()
    {
        running = std::make_unique<QCoro::Task<void>>([](DeskAiOfferTest *test, QWidget *context,
                                                         std::shared_ptr<DesktopAi> ai) -> QCoro::Task<void> {
            const auto explaining = DeskAiOffer::explain(context, std::move(ai),
                                                         [test] { ++test->accepted; });
            co_await explaining;
            test->finished = true;
        }(this, window.get(), bench.ai()));
    }

    /// The card once it is up; null when none comes.
    QWidget *card()
    {
        DeskModalOverlay *shownOver = nullptr;
        // maybeShow stores its mark before it shows anything, so the card may need some turns of
        // the event loop. A card that fails to come costs half a second and then fails the
        // caller's assertion.
        if (!waitUntil([&] { return (shownOver = overlay()) != nullptr; }, std::chrono::milliseconds(500)))
            return nullptr;
        return shownOver->findChild<QWidget *>(u"desk-ai-offer"_s);
    }

    bool done()
    {
        return waitUntil([this] { return finished; });
    }

    std::unique_ptr<QCoro::Task<void>> running;
    // Tells whether the card appeared, not how it was answered: closing it gives true with
    // accepted still 0. Empty until a maybeShow run has ended.
    std::optional<bool> shown;
    // Starting a new run does not clear this. A test that starts a second one must set it to false
    // first, or done() returns at once on the old value.
    bool finished = false;
    int accepted = 0;
};

TEST_F(DeskAiOfferTest, TheFirstLaunchShowsNothingAndWritesNothing)
{
    bench.registered();
    launches(1);
    maybeShow();
    ASSERT_TRUE(done());
    EXPECT_EQ(shown, false);
    EXPECT_FALSE(overlay());
    // Empty, not false: the first launch must leave no trace that could count against a later
    // offer.
    EXPECT_EQ(bench.preferences.getBool(u"desk.ai.offer.shown.v1"_s), std::nullopt);
}

TEST_F(DeskAiOfferTest, TheSecondLaunchShowsTheCardOnceWhateverTheAnswer)
{
    bench.registered();
    launches(2);
    maybeShow();
    QWidget *shownCard = card();
    ASSERT_TRUE(shownCard);
    EXPECT_EQ(bench.preferences.getBool(u"desk.ai.offer.shown.v1"_s), true) << "stored before it is shown";
    EXPECT_EQ(shownCard->width(), 480);
    tap(keyed(u"desk-ai-offer-close"_s, shownCard));
    ASSERT_TRUE(done());
    EXPECT_EQ(shown, true);
    EXPECT_EQ(accepted, 0);

    finished = false;
    maybeShow();
    ASSERT_TRUE(done());
    EXPECT_EQ(shown, false) << "made once per installation";
    EXPECT_FALSE(overlay());
}

TEST_F(DeskAiOfferTest, AcceptingCallsTheCallbackAndDownloadsNothing)
{
    DesktopAi &ai = bench.registered();
    launches(3);
    maybeShow();
    QWidget *shownCard = card();
    ASSERT_TRUE(shownCard);
    auto *download = keyed<DeskButton>(u"desk-ai-offer-download"_s, shownCard);
    ASSERT_TRUE(download);
    EXPECT_EQ(download->label(), u"Download the model"_s);
    EXPECT_EQ(download->options().icon, u"download"_s);
    tap(download);
    ASSERT_TRUE(done());
    EXPECT_EQ(shown, true);
    EXPECT_EQ(accepted, 1);
    // Lets the event loop run for a moment, so that a download wrongly started by the tap would
    // have time to reach the server before the list is checked.
    QTest::qWait(50);
    EXPECT_TRUE(bench.server.requests().isEmpty());
    EXPECT_TRUE(std::holds_alternative<ModelNotInstalled>(ai.model().state()));
}

TEST_F(DeskAiOfferTest, AClickOutsideTheCardAnswersNo)
{
    bench.registered();
    launches(2);
    maybeShow();
    ASSERT_TRUE(card());
    QTest::mouseClick(overlay(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(done());
    EXPECT_EQ(shown, true);
    EXPECT_EQ(accepted, 0);
}

TEST_F(DeskAiOfferTest, AScreenHiddenDuringTheWriteCountsTheOfferAsMade)
{
    bench.registered();
    launches(2);
    maybeShow();
    // Hidden before the event loop runs again, while the coroutine is still waiting for its write.
    // The mark ends up stored though no card was seen, so maybeShow will not offer again.
    window->hide();
    ASSERT_TRUE(done());
    EXPECT_EQ(shown, false);
    EXPECT_FALSE(overlay());
    EXPECT_EQ(bench.preferences.getBool(u"desk.ai.offer.shown.v1"_s), true);
}

TEST_F(DeskAiOfferTest, ExplainingOnAComputerRefusedForMemoryGoesStraightToTheSettings)
{
    // Set before registered(), so the AI is already registered under this memory figure when
    // explain asks about the model.
    bench.memoryMb = 4096;
    bench.registered();
    launches(2);
    explain();
    ASSERT_TRUE(done());
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(overlay());
    // The launch count of 2 would let maybeShow make its offer, yet explain leaves the mark unset,
    // so that offer is not used up.
    EXPECT_EQ(bench.preferences.getBool(u"desk.ai.offer.shown.v1"_s), std::nullopt);
}

TEST_F(DeskAiOfferTest, ExplainingWhileTheModelDownloadsGoesStraightToTheSettings)
{
    bench.registered();
    // Holds the download at 3 MiB, 3145728 bytes, so the model is neither absent nor installed
    // when explain looks at it.
    bench.downloadHeldAt(3 * 1024 * 1024);
    explain();
    ASSERT_TRUE(done());
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(overlay());
}

TEST_F(DeskAiOfferTest, ExplainingWithoutAnAiGoesStraightToTheSettings)
{
    // Nothing was registered on the bench, and the callback must still run, so the user is not
    // left without a response.
    explain();
    ASSERT_TRUE(done());
    EXPECT_EQ(accepted, 1);
}

TEST_F(DeskAiOfferTest, ExplainingAModelThatFitsShowsTheCardEvenAfterTheOffer)
{
    bench.registered();
    QCoro::waitFor(bench.preferences.setBool(u"desk.ai.offer.shown.v1"_s, true));
    explain();
    QWidget *shownCard = card();
    ASSERT_TRUE(shownCard);
    tap(keyed(u"desk-ai-offer-close"_s, shownCard));
    ASSERT_TRUE(done());
    EXPECT_EQ(accepted, 0) << "closed: not taken to the settings";

    finished = false;
    explain();
    shownCard = card();
    ASSERT_TRUE(shownCard);
    tap(keyed(u"desk-ai-offer-download"_s, shownCard));
    ASSERT_TRUE(done());
    // The first card was closed and left the count at 0, so this 1 comes from the second card
    // alone.
    EXPECT_EQ(accepted, 1);
}

/// The card's texts for the current pack's size, in the decimal format of
/// the catalog that gives the sentence.
class DeskAiOfferCardText : public DeskAiSectionFixture,
                            public ::testing::WithParamInterface<std::pair<const char *, QString>>
{
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so the language can be
    // passed to the base class here.
    DeskAiOfferCardText() : DeskAiSectionFixture(QString::fromLatin1(GetParam().first)) {}
};

TEST_P(DeskAiOfferCardText, StatesTheSizeInTheLocalesDecimalFormat)
{
    std::optional<bool> answer;
    auto asking = [](QWidget *context, std::optional<bool> &into) -> QCoro::Task<void> {
        // In decimal gigabytes 2489894016 bytes are 2.49, shown as 2.5. Dividing by 1024 three
        // times would give about 2.3 and fail the expected texts.
        const auto showing = showDeskAiOfferCard(context, 2489894016);
        into = co_await showing;
    }(window.get(), answer);
    DeskModalOverlay *shownOver = overlay();
    ASSERT_TRUE(shownOver);
    const QString body = textOf(u"desk-ai-offer-body"_s, shownOver);
    EXPECT_TRUE(body.contains(GetParam().second)) << body.toStdString();
    EXPECT_FALSE(textOf(u"desk-ai-offer-title"_s, shownOver).isEmpty());
    tap(keyed(u"desk-ai-offer-close"_s, shownOver));
    // The coroutine writes through a reference to the local answer, so the test must not return
    // before the value is there.
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, false);
}

// The language code becomes the suffix of the test name, where GoogleTest accepts only letters,
// digits and underscores; a code with a hyphen would need converting.
INSTANTIATE_TEST_SUITE_P(Locales, DeskAiOfferCardText,
                         // German writes the size its own way; a language that still
                         // borrows the English sentence borrows the English number too.
                         ::testing::Values(std::pair{"en", u" 2.5 GB download."_s},
                                           std::pair{"de", u" Ein Download von 2,5 GB."_s},
                                           std::pair{"hu", u" 2.5 GB download."_s}),
                         [](const auto &row) { return std::string(row.param.first); });

} // namespace
} // namespace kestrovale::testing
