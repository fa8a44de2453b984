// The shells over a real studio page and reading home: the content keyed
// by the mode, what a mode change takes away, and the offer of the other
// mode as the posture, the read shown and the user's answer have it.
#include "shells_fixture.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/hotkeys/station_door.h"
#include "kestrovale/library_view/library_drop_zone.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/reading_mode/reading_mode_home.h"
#include "kestrovale/reading_mode/shell_mode_offers.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/shell/shell_mode_offer_card.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::waitUntil;

// Adds to the fixture a way to put a read over the window and a lookup of the offer card's buttons
// by object name.
class DesktopShellsTest : public testing::ShellsFixture
{
protected:
    /// Shows a read over the main window; it stays until closed.
    void showRead()
    {
        const auto session = start(scriptIn({u"one two three"_s}, {u"en"_s}), services(false));
        // The task is detached because it lasts as long as the read; waiting for it here would
        // never reach the test's own steps.
        detach(MainWindowRead::of(engine).show(session, PrompterFullScreen::forMainWindow(engine)),
               u"a read over the window"_s);
        // The session is set some time after the call, so the helper returns only once
        // rebuildOffer has a read to see.
        ASSERT_TRUE(waitUntil([&] { return MainWindowRead::of(engine).session() != nullptr; }));
    }
    // Looks in the card of the moment, since rebuildOffer replaces it; a button kept from before a
    // change may belong to a retired card.
    QWidget *offerButton(const char *key) const
    {
        return shells->offerCard() ? shells->offerCard()->findChild<QWidget *>(QString::fromLatin1(key))
                                   : nullptr;
    }
};

// Goes from studio to reading and back, checking after each step that only the content of the
// current mode exists.
TEST_F(DesktopShellsTest, TheModeChoosesTheContentInsideTheWindowsDropZone)
{
    DesktopShells &made = makeShells();
    ASSERT_NE(made.studioPage(), nullptr);
    EXPECT_EQ(made.readingHome(), nullptr);
    EXPECT_TRUE(made.dropZone()->isAncestorOf(made.studioPage()));
    EXPECT_EQ(made.dropZone()->geometry(), made.rect()) << "the whole window takes files";

    appState->setShellMode(ShellMode::reading);
    // The retired page is deleted on a later turn of the event loop, so the checks wait for it.
    settle();
    EXPECT_EQ(made.studioPage(), nullptr);
    ASSERT_NE(made.readingHome(), nullptr);
    EXPECT_TRUE(made.dropZone()->isAncestorOf(made.readingHome()));

    // The home's way back is the app state's studio.
    QWidget *studio = made.readingHome()->findChild<QWidget *>(u"reading-mode-studio"_s);
    ASSERT_TRUE(studio);
    QTest::mouseClick(studio, Qt::LeftButton, {}, studio->rect().center());
    // Holds before settling, as the button's handler sets the mode during the click; only the old
    // home's deletion needs the wait.
    EXPECT_EQ(appState->shellMode(), ShellMode::studio);
    settle();
    EXPECT_NE(made.studioPage(), nullptr) << "a fresh page";
    // Searches the children and not readingHome(), which would miss a home that was hidden but
    // never deleted.
    EXPECT_EQ(made.findChildren<ReadingModeHome *>().size(), 0) << "the home went with its mode";
}

// The show list and station doors are bound by the studio's page, so they must fall silent with it
// and answer again once a new page is built.
TEST_F(DesktopShellsTest, ReadingModeDisposesTheStudioPageAndItsDoors)
{
    DesktopShells &made = makeShells();
    StationDoor &station = StationDoor::of(engine.scope());
    ASSERT_TRUE(showListDoor->isBound());
    ASSERT_TRUE(station.hasHandler());
    // Guarded, so that it turns null at the page's real deletion and not merely when the shells
    // point to other content.
    const QPointer<ShellPage> page = made.studioPage();

    appState->setShellMode(ShellMode::reading);
    settle();
    EXPECT_TRUE(page.isNull());
    EXPECT_FALSE(showListDoor->open(scriptIn({u"one"_s}, {u"en"_s}))) << "no page answers the show list";
    EXPECT_FALSE(station.hasHandler());

    appState->setShellMode(ShellMode::studio);
    settle();
    EXPECT_TRUE(showListDoor->isBound()) << "the new page binds the doors again";
    EXPECT_TRUE(station.hasHandler());
}

// Runs a real file through the whole path: drop zone, shellDropOver, script import and editor.
TEST_F(DesktopShellsTest, ATextDroppedAnywhereOnTheWindowOpensInTheStudiosEditor)
{
    DesktopShells &made = makeShells();
    QTemporaryDir dropped;
    QFile notes(dropped.filePath(u"Notes.txt"_s));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Good evening, and welcome.");
    notes.close();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(notes.fileName())});

    // Five pixels in from the bottom right corner, far from the middle, to show that the zone
    // reaches the window's edges.
    const QPoint at(made.width() - 5, made.height() - 5);
    // The enter event comes first, as in a real drag, and puts the zone in its dragged-over state
    // before the drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(made.dropZone(), &enter);
    EXPECT_TRUE(made.dropZone()->isDraggedOver());
    QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(made.dropZone(), &drop);

    // The import runs in a detached task, so the editor opens some time after sendEvent has
    // returned.
    ASSERT_TRUE(waitUntil([&] { return appState->view() == ShellView::editor; }));
    ASSERT_EQ(scripts->scripts().size(), 1);
    EXPECT_EQ(appState->editorScriptId(), scripts->scripts().front().id());
}

// Takes one offer through its life: placed in a wide window, squeezed in a narrow one, hidden by a
// read, back after it, and gone once the mode is switched.
TEST_F(DesktopShellsTest, TheOfferFloatsAtTheBottomUnlessAReadIsShownOverTheWindow)
{
    DesktopShells &made = makeShells(DevicePosture::slate);
    settle();
    ShellModeOfferCard *card = made.offerCard();
    ASSERT_NE(card, nullptr) << "the keyboard folded away offers reading mode";
    EXPECT_EQ(card->offered(), ShellMode::reading);
    EXPECT_EQ(card->objectName(), u"shell-mode-offer"_s);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->width(), ShellModeOfferCard::maxWidth);
    EXPECT_EQ(card->x(), (made.width() - card->width()) / 2);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge that
    // lies 24 above the window's bottom.
    EXPECT_EQ(card->geometry().bottom() + 1, made.height() - 24);

    // Narrow, the card keeps 16 pixels from each side.
    window->resize(400, 700);
    settle();
    // Asked for again and not through card, because a rebuild may have replaced that one.
    ASSERT_TRUE(made.offerCard());
    EXPECT_EQ(made.offerCard()->geometry().left(), 16);
    // The 16 on each side leaves 368, narrower than the card's maximum, so the margins now decide
    // the width.
    EXPECT_EQ(made.offerCard()->width(), 400 - 32);

    showRead();
    settle();
    EXPECT_EQ(made.offerCard(), nullptr) << "nothing floats over a read";
    // Ending the read notifies the shells, whose rebuildOffer finds no session and builds the card
    // again from the same unanswered offer.
    MainWindowRead::of(engine).close();
    settle();
    EXPECT_NE(made.offerCard(), nullptr) << "the offer stands until it is answered";

    // Switching by hand settles the offer.
    appState->setShellMode(ShellMode::reading);
    settle();
    EXPECT_EQ(made.offerCard(), nullptr);
    // Retired cards stay children until they are deleted, so a count of 0 shows that the many
    // rebuilds left none behind.
    EXPECT_EQ(made.findChildren<ShellModeOfferCard *>().size(), 0);
}

// The two halves share the app state and preferences: accepting in the first leaves reading mode
// on, which is why the second has the studio to offer.
TEST_F(DesktopShellsTest, AcceptingSwitchesTheModeAndDecliningKeepsIt)
{
    {
        DesktopShells &made = makeShells(DevicePosture::slate);
        QWidget *accept = offerButton("shell-offer-accept");
        ASSERT_TRUE(accept);
        // The click retires the card that is handling it, so this also covers the delayed deletion
        // in retire.
        QTest::mouseClick(accept, Qt::LeftButton, {}, accept->rect().center());
        EXPECT_EQ(appState->shellMode(), ShellMode::reading);
        settle();
        EXPECT_EQ(made.offerCard(), nullptr);
        EXPECT_NE(made.readingHome(), nullptr);
    }
    // The first shells go before the second are made, so only one set follows the shared state.
    delete shells.data();

    // Back at the keyboard, the studio is offered; "Not now" keeps reading.
    DesktopShells &again = makeShells(DevicePosture::laptop);
    ASSERT_TRUE(again.offerCard());
    EXPECT_EQ(again.offerCard()->offered(), ShellMode::studio);
    QWidget *decline = offerButton("shell-offer-decline");
    ASSERT_TRUE(decline);
    QTest::mouseClick(decline, Qt::LeftButton, {}, decline->rect().center());
    settle();
    EXPECT_EQ(appState->shellMode(), ShellMode::reading);
    EXPECT_EQ(again.offerCard(), nullptr);
    // Declining leaves the mode alone but writes the posture to the preferences, so the answer is
    // kept outside the shells.
    EXPECT_EQ(engine.preferences().getText(ShellModeOffers::answeredPostureKey.toString()), u"laptop"_s)
        << "the answered posture is not offered again";
}

} // namespace
} // namespace kestrovale
