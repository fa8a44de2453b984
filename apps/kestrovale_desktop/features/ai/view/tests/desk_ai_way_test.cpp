/*
 * Checks how a request settles where it runs: on this computer or in the cloud, from the doors
 * that are open, the choice stored for the action and the caller's wish to ask. Each test using an
 * AI registers a real DesktopAi over a pack in a chosen state, starts the question as a running
 * task, and answers its card by clicking parts found by key. It then waits for the task, compares
 * the way it gave and reads the stored choice back. The pack and memory must be set before the AI
 * is registered, and a card must be answered or dismissed before its task can end.
 */
#include "desk_ai_check.h"
#include "desk_ai_view_fixture.h"
#include "desk_ai_where_card.h"
#include "desk_ai_where_option.h"

#include "kestrovale/desktop_ai_view/desk_ai_texts.h"
#include "kestrovale/desktop_ai_view/desk_ai_way.h"

#include <QLabel>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using Way = std::optional<DeskAiWay>;

constexpr DeskAiWay deviceWay{.door = AiDoor::device, .orDevice = false};
constexpr DeskAiWay cloudWay{.door = AiDoor::cloud, .orDevice = false};
// Automatic starts at the same door as cloudWay and differs from it only in orDevice, so comparing
// the doors alone would not tell the two apart.
constexpr DeskAiWay automaticWay{.door = AiDoor::cloud, .orDevice = true};

/// How the on-device model stands on the test computer.
enum class Pack {
    /// Refused for memory and not installed: only the cloud door is open.
    refused,
    /// Offered, not downloaded: two doors, the device not ready.
    notDownloaded,
    /// Installed and ready: two doors.
    ready,
};

class DeskAiWayTest : public DeskAiViewTest
{
protected:
    // Sets the ground first and registers last, because settings() copies the pack and the memory,
    // and the pack is judged during registration. 4096 MB gets the model refused, and placePack()
    // puts its file in the current support folder. Nothing is undone here, so a test going through
    // several states calls anotherComputer() before each.
    std::shared_ptr<DesktopAi> aiWith(Pack state)
    {
        if (state == Pack::refused)
            memoryMb = 4096;
        if (state == Pack::ready)
            placePack();
        return registered();
    }

    // Null when no card is open, and also on the after-failure form, which has no rows.
    DeskAiWhereOption *option(AiDoor door) const
    {
        return part<DeskAiWhereOption>(door == AiDoor::device ? deskAiWhereDeviceKey : deskAiWhereCloudKey);
    }
    DeskAiCheck *check(QStringView key) const { return part<DeskAiCheck>(key); }
    const l10n::AppLocalizations &texts() const { return l10n::l10n(window.get()); }
};

// One row of the decision table: the pack, the stored choice and the ask flag go in; whether the
// card comes and the way it gives come out.
struct WayCase {
    const char *name;
    Pack pack;
    AiAction action;
    std::optional<AiWhere> stored;
    // Asks for the card even though a choice is stored. It has no effect while only one door is
    // open.
    bool ask;
    /// The where-to-run card comes, and is answered with its selection at open.
    bool asks;
    Way way;
};

TEST_F(DeskAiWayTest, TheWayFollowsTheDoorsTheStoredChoiceAndAsk)
{
    // With one door neither the flag nor the stored choice matters: a stored device still gives
    // the cloud. With two, a stored choice is followed silently unless asking is requested or the
    // stored device still has to download its model. In the last row automatic opens the card with
    // the cloud selected, and going on gives the plain cloudWay, since the card answers with a
    // door and no fallback.
    const WayCase cases[] = {
        {"one door, asked to ask", Pack::refused, AiAction::fix, std::nullopt, true, false, cloudWay},
        {"one door, the device stored", Pack::refused, AiAction::translate, AiWhere::device, false, false,
         cloudWay},
        {"stored cloud", Pack::ready, AiAction::fix, AiWhere::cloud, false, false, cloudWay},
        {"stored automatic", Pack::ready, AiAction::rewrite, AiWhere::automatic, false, false, automaticWay},
        {"stored device, ready", Pack::ready, AiAction::translate, AiWhere::device, false, false, deviceWay},
        {"stored device, still to download", Pack::notDownloaded, AiAction::fix, AiWhere::device, false, true,
         deviceWay},
        {"nothing stored, not downloaded", Pack::notDownloaded, AiAction::write, std::nullopt, false, true,
         cloudWay},
        {"nothing stored, ready", Pack::ready, AiAction::fix, std::nullopt, false, true, deviceWay},
        {"stored automatic, asked to ask", Pack::ready, AiAction::fix, AiWhere::automatic, true, true,
         cloudWay},
    };
    for (const WayCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new support folder for each row, or the pack placed by an earlier row would still be
        // installed in one that needs it missing. The preferences survive, so choose() below
        // overwrites the stored choice even when the row has none.
        anotherComputer();
        const std::shared_ptr<DesktopAi> ai = aiWith(c.pack);
        ai->choices().choose(c.action, c.stored);

        Running<Way> way(deskAiWayFor(window.get(), ai, c.action, c.ask));
        if (c.asks) {
            ASSERT_TRUE(part(deskAiWhereKey)) << "the card is shown";
            click(deskAiWhereGoKey);
        } else {
            EXPECT_FALSE(overlay()) << "no card";
        }
        ASSERT_TRUE(ends(way));
        EXPECT_EQ(way.result(), c.way);
        if (c.asks) {
            // The card stores the place it answered with, so the automatic of the last row is
            // replaced by cloud.
            const AiWhere answered = c.way->door == AiDoor::device ? AiWhere::device : AiWhere::cloud;
            EXPECT_EQ(ai->choices().whereFor(c.action), answered)
                << "remembered, as the box is ticked at open";
        } else {
            // Without a card nothing is written: the stored device of the second row stays,
            // although that request went to the cloud.
            EXPECT_EQ(ai->choices().whereFor(c.action), c.stored) << "nothing stored";
        }
        // The next row may expect no card at all, so this one's must be on its way out first.
        ASSERT_TRUE(waitUntil([&] { return !overlay(); }));
    }
}

TEST_F(DeskAiWayTest, NoAiOrNoDoorAnswersNone)
{
    // A null AI is a valid argument: the task ends by itself with the same empty answer as a
    // cancelled card.
    Running<Way> way(deskAiWayFor(window.get(), nullptr, AiAction::fix));
    ASSERT_TRUE(ends(way));
    EXPECT_EQ(way.result(), std::nullopt);
}

TEST_F(DeskAiWayTest, TheSelectionAtOpenFollowsTheStoredChoiceAndTheModel)
{
    // The stored choice chooses; with none, this computer once it is ready.
    EXPECT_EQ(deskAiWhereDoorAtOpen(AiWhere::automatic, true), AiDoor::cloud);
    EXPECT_EQ(deskAiWhereDoorAtOpen(AiWhere::cloud, true), AiDoor::cloud);
    // Readiness counts only when nothing is stored: a stored device stays selected before its
    // download, while no choice gives the device when ready and the cloud when not.
    EXPECT_EQ(deskAiWhereDoorAtOpen(AiWhere::device, false), AiDoor::device);
    EXPECT_EQ(deskAiWhereDoorAtOpen(std::nullopt, true), AiDoor::device);
    EXPECT_EQ(deskAiWhereDoorAtOpen(std::nullopt, false), AiDoor::cloud);

    const std::shared_ptr<DesktopAi> ai = aiWith(Pack::ready);
    ai->choices().choose(AiAction::fix, AiWhere::automatic);
    {
        // The last argument asks for the card, which the stored automatic choice would otherwise
        // pass over.
        Running<Way> way(deskAiWayFor(window.get(), ai, AiAction::fix, true));
        ASSERT_TRUE(option(AiDoor::cloud) && option(AiDoor::device));
        EXPECT_TRUE(option(AiDoor::cloud)->selected()) << "automatic runs in the cloud";
        EXPECT_FALSE(option(AiDoor::device)->selected());
        click(deskAiWhereCancelKey);
        ASSERT_TRUE(ends(way));
        EXPECT_EQ(way.result(), std::nullopt) << "cancelled";
        EXPECT_EQ(ai->choices().whereFor(AiAction::fix), AiWhere::automatic) << "unchanged";
    }
    ASSERT_TRUE(waitUntil([&] { return !overlay(); }));
    // With the choice cleared the card comes without being asked for, and the selection now
    // follows the model's readiness.
    ai->choices().choose(AiAction::fix, std::nullopt);
    Running<Way> way(deskAiWayFor(window.get(), ai, AiAction::fix));
    ASSERT_TRUE(option(AiDoor::device));
    EXPECT_TRUE(option(AiDoor::device)->selected()) << "the model is installed and ready";
    EXPECT_FALSE(option(AiDoor::cloud)->selected());
    EXPECT_EQ(option(AiDoor::device)->note(), texts().aiWhereDeviceNote()) << "no size once downloaded";
    click(deskAiWhereGoKey);
    ASSERT_TRUE(ends(way));
    EXPECT_EQ(way.result(), deviceWay);
}

TEST_F(DeskAiWayTest, AClickSelectsARowAndAnUntickedBoxStoresNothing)
{
    const std::shared_ptr<DesktopAi> ai = aiWith(Pack::ready);
    Running<Way> way(deskAiWayFor(window.get(), ai, AiAction::rewrite));
    ASSERT_TRUE(option(AiDoor::cloud));
    EXPECT_EQ(part<DeskModalCard>(deskAiWhereKey)->width(), 460);
    // With nothing stored and the model ready, the card opens on the device row, so this click has
    // to move the selection.
    click(deskAiWhereCloudKey);
    EXPECT_TRUE(option(AiDoor::cloud)->selected());
    EXPECT_FALSE(option(AiDoor::device)->selected()) << "one choice at a time";
    ASSERT_TRUE(check(deskAiWhereRememberKey));
    EXPECT_TRUE(check(deskAiWhereRememberKey)->checked()) << "ticked at open";
    click(deskAiWhereRememberKey);
    EXPECT_FALSE(check(deskAiWhereRememberKey)->checked());
    // The unticked box affects only what is stored; the way for this request is still the selected
    // one.
    click(deskAiWhereGoKey);
    ASSERT_TRUE(ends(way));
    EXPECT_EQ(way.result(), cloudWay);
    EXPECT_EQ(ai->choices().whereFor(AiAction::rewrite), std::nullopt)
        << "not remembered: asked again next time";
}

// A click on the veil ends the question like Cancel: no way is given and nothing is stored.
TEST_F(DeskAiWayTest, ADismissedCardAnswersNone)
{
    const std::shared_ptr<DesktopAi> ai = aiWith(Pack::notDownloaded);
    Running<Way> way(deskAiWayFor(window.get(), ai, AiAction::fix));
    DeskModalOverlay *layer = overlay();
    ASSERT_TRUE(layer);
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(4, 4)); // on the veil, outside the card
    ASSERT_TRUE(ends(way));
    EXPECT_EQ(way.result(), std::nullopt);
    EXPECT_EQ(ai->choices().whereFor(AiAction::fix), std::nullopt);
}

TEST_F(DeskAiWayTest, BeforeTheDownloadTheDeviceNoteBeginsWithTheModelsSize)
{
    // Replaced before aiWith(), which copies the pack into the registration. Only its size matters
    // here, since no file is placed.
    pack = DeviceModel::spec(); // the real pack, never downloaded here
    const std::shared_ptr<DesktopAi> ai = aiWith(Pack::notDownloaded);
    // The size leaves the note once the model is ready, so the check further down means something
    // only while it is not.
    ASSERT_FALSE(ai->deviceReadyFor(AiAction::translate));
    Running<Way> way(deskAiWayFor(window.get(), ai, AiAction::translate));
    ASSERT_TRUE(option(AiDoor::device));
    EXPECT_EQ(option(AiDoor::device)->note(), u"2490 MB · "_s + texts().aiWhereDeviceNote());
    EXPECT_TRUE(option(AiDoor::cloud)->note().isEmpty());
    // Translation explains its two places first.
    bool helpShown = false;
    // The help is looked for by its words among all the card's labels.
    for (QLabel *label : part(deskAiWhereKey)->findChildren<QLabel *>())
        helpShown = helpShown || label->text() == texts().aiHelpBody();
    EXPECT_TRUE(helpShown);
    click(deskAiWhereCancelKey);
    ASSERT_TRUE(ends(way));
}

struct AfterFailureCase {
    const char *name;
    bool untickRemember;
    bool untickBackToCloud;
    std::optional<AiWhere> stored;
};

TEST_F(DeskAiWayTest, TheAfterFailureFormRunsHereAndStoresWhatItsBoxesSay)
{
    // The two boxes together give the stored choice: both ticked store automatic, remembering
    // without going back to the cloud stores the device, and without remembering nothing is
    // stored, even with the other box still ticked.
    const AfterFailureCase cases[] = {
        {"both boxes left ticked", false, false, AiWhere::automatic},
        {"not back to the cloud", false, true, AiWhere::device},
        {"not remembered", true, false, std::nullopt},
    };
    const std::shared_ptr<DesktopAi> ai = aiWith(Pack::ready);
    for (const AfterFailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        // One AI serves all the rows, so the choice stored by the row before is cleared first.
        ai->choices().choose(AiAction::fix, std::nullopt);
        Running<Way> way(offerDeskDeviceAfter(window.get(), ai, AiAction::fix, AiFailureKind::offline));
        ASSERT_TRUE(part(deskAiWhereKey));
        EXPECT_FALSE(option(AiDoor::device)) << "no rows in this form";
        auto *failure = part<QLabel>(deskAiWhereFailureKey);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->text(), texts().translateErrorOffline() + u"\n\n"_s + texts().aiWhereDeviceNote());
        // With no rows to pick from, the button itself names the place.
        EXPECT_EQ(part<DeskButton>(deskAiWhereGoKey)->label(), texts().aiWhereDevice());
        ASSERT_TRUE(check(deskAiWhereRememberKey) && check(deskAiWhereBackToCloudKey));
        EXPECT_TRUE(check(deskAiWhereRememberKey)->checked());
        EXPECT_TRUE(check(deskAiWhereBackToCloudKey)->checked());
        if (c.untickRemember)
            click(deskAiWhereRememberKey);
        if (c.untickBackToCloud)
            click(deskAiWhereBackToCloudKey);
        click(deskAiWhereGoKey);
        ASSERT_TRUE(ends(way));
        // The boxes settle only what is stored. This request runs on the device in each row,
        // without orDevice.
        EXPECT_EQ(way.result(), deviceWay) << "the request runs again here";
        EXPECT_EQ(ai->choices().whereFor(AiAction::fix), c.stored);
        ASSERT_TRUE(waitUntil([&] { return !overlay(); }));
    }

    Running<Way> dismissed(offerDeskDeviceAfter(window.get(), ai, AiAction::fix, AiFailure::limitUntil({})));
    click(deskAiWhereCancelKey);
    ASSERT_TRUE(ends(dismissed));
    EXPECT_EQ(dismissed.result(), std::nullopt);
}

struct OfferCase {
    const char *name;
    Pack pack;
    AiFailure failure;
    bool offered;
};

TEST_F(DeskAiWayTest, ThisComputerIsOfferedOnlyAfterNoConnectionOrAUsedUpAllowance)
{
    // An offer needs both a fitting failure and an open device door. Offline with a model still to
    // download is enough, but offline on a computer the model refuses is not.
    const OfferCase cases[] = {
        {"offline", Pack::notDownloaded, AiFailureKind::offline, true},
        {"limit", Pack::ready, AiFailure::limitUntil(std::nullopt), true},
        {"busy", Pack::ready, AiFailureKind::busy, false},
        {"failed", Pack::ready, AiFailureKind::failed, false},
        {"too long", Pack::ready, AiTooLong{.part = TooLongPart::text, .limit = 10}, false},
        {"cancelled", Pack::ready, AiCancelled{}, false},
        {"offline without the device door", Pack::refused, AiFailureKind::offline, false},
    };
    for (const OfferCase &c : cases) {
        SCOPED_TRACE(c.name);
        anotherComputer();
        const std::shared_ptr<DesktopAi> ai = aiWith(c.pack);
        // The predicate and the question itself are held to the same expected value, so they
        // cannot come to differ unnoticed.
        EXPECT_EQ(deskAiDeviceOffered(*ai, AiAction::translate, c.failure), c.offered);
        Running<Way> way(offerDeskDeviceAfter(window.get(), ai, AiAction::translate, c.failure));
        EXPECT_EQ(bool(part(deskAiWhereKey)), c.offered);
        // Without an offer the task ends on its own; with one it waits for an answer. Both paths
        // end in no way.
        if (c.offered)
            click(deskAiWhereCancelKey);
        ASSERT_TRUE(ends(way));
        EXPECT_EQ(way.result(), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return !overlay(); }));
    }
}

} // namespace
