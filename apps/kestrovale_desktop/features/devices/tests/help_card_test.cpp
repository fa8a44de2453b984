// The help cards: what the lead-from-editor and voice-source cards say,
// their icon and width, and that every way out completes the card once.
#include "desk_window_test.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/help_card.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Compared with the label's whole text, so any change to the wording or to the blank line between
// the paragraphs has to be made here as well.
const QString stationBody
    = u"You lead the show on your other devices and screens from the station: the text in numbered blocks, the "
      "devices and the controls. A band marks the block the screens are on. A click on a block moves only your "
      "view; Read from here, To top and the arrows move the show. Tick This computer to read here yourself — the "
      "show keeps running.\n\nA computer shows a read in two ways, each on or off on its row: Full screen, the "
      "text filling a monitor, and Strip, subtitles over your other apps — the slides, a call. When a phone or an "
      "iPad leads the show, the strip on this computer is set from there too: on, off, its look, its language "
      "and where it stands."_s;
const QString voiceBody
    = u"In Voice the text follows the reader's voice, and you choose which device listens. Tap the microphone "
      "beside a device to make it the one: the tablet the reader reads from, a phone in a pocket, or this device. "
      "A device with several microphones lets you pick one. A television only shows the text."_s;

/// A shown, active desk window speaking English, and one help card over it.
class HelpCardTest : public DeskWindowTest
{
public:
    // Starts the card's task, then finds the layer it put over the window. The task keeps running
    // after this returns, and done turns true when the card completes.
    void open(std::function<QCoro::Task<void>(QWidget *)> show)
    {
        done = false;
        // The lambda captures nothing and takes everything as parameters, because captures would
        // live in the temporary closure, which is gone after this statement, while parameters are
        // kept in the coroutine's frame until it ends. The flag is passed by reference to a
        // member, so the fixture has to outlive the task.
        running = std::make_unique<QCoro::Task<void>>([](std::function<QCoro::Task<void>(QWidget *)> opening,
                                                         QWidget *over, bool &into) -> QCoro::Task<void> {
            const auto showing = opening(over);
            co_await showing;
            into = true;
        }(std::move(show), window.get(), done));
        overlay = nullptr;
        // The task does not hand out its layer, so it is looked up among the window's direct
        // children. Layers already closing are passed over, and if several are open the last one
        // found is taken.
        for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (auto *layer = dynamic_cast<DeskModalOverlay *>(child); layer && !layer->isClosing())
                overlay = layer;
        ASSERT_TRUE(overlay);
        // Jumps to the end of the entrance, so that sizes are read and clicks land with the card
        // at rest, without waiting for the animation.
        overlay->transition()->finish();
    }

    template <typename T>
    T *part(QStringView key) const
    {
        // Gives null once the layer has been destroyed, because the overlay pointer clears itself.
        return overlay ? overlay->findChild<T *>(key.toString()) : nullptr;
    }
    QString text(QStringView key) const { return part<QLabel>(key)->text(); }
    QStringList icons() const
    {
        QStringList names;
        for (auto *icon : part<QWidget>(helpCardKey)->findChildren<DeskIcon *>())
            names << icon->name();
        return names;
    }
    bool closed()
    {
        // Runs until the flag is set instead of reading it at once, since the coroutine may resume
        // some turns of the loop after the action that closed the card.
        return waitUntil([this] { return done; });
    }

    void TearDown() override
    {
        // The window goes first, while the task and its flag still exist. A card left open by a
        // test must complete when its window is destroyed, and the check below holds it to that.
        window.reset();
        if (running) {
            EXPECT_TRUE(closed());
        }
    }

    // A QPointer because the layer can be deleted during a test, by the window or by the test
    // itself.
    QPointer<DeskModalOverlay> overlay;
    std::unique_ptr<QCoro::Task<void>> running;
    bool done = false;
};

struct CardCase {
    const char *name;
    std::function<QCoro::Task<void>(QWidget *)> show;
    QString title;
    QString body;
    QString icon;
    int width;
};

void PrintTo(const CardCase &given, std::ostream *out)
{
    *out << given.name;
}

class HelpCardTextsTest : public HelpCardTest, public ::testing::WithParamInterface<CardCase>
{};

TEST_P(HelpCardTextsTest, SaysItsTitleAndBodyUnderItsIconWithOneFilledDone)
{
    const CardCase &given = GetParam();
    open(given.show);
    EXPECT_EQ(text(helpCardTitleKey), given.title);
    EXPECT_EQ(text(helpCardBodyKey), given.body);
    EXPECT_EQ(icons(), QStringList{given.icon});
    EXPECT_EQ(part<QWidget>(helpCardKey)->width(), given.width);
    // Searched from the layer rather than the card, so a second button anywhere over the window
    // would be noticed too.
    const QList<DeskButton *> buttons = overlay->findChildren<DeskButton *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->label(), u"Done"_s);
    EXPECT_EQ(buttons.front()->objectName(), helpCardDoneKey.toString());
    EXPECT_EQ(buttons.front()->options().kind, DeskButtonKind::filled);
    // Showing the card must not complete it; that takes one of the ways out.
    EXPECT_FALSE(done);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, HelpCardTextsTest,
    ::testing::Values(
        CardCase{"LeadFromEditor", showLeadFromEditorHelp, u"Station"_s, stationBody, u"pen"_s, 420},
        CardCase{"VoiceSource", showVoiceSourceHelp, u"Who listens"_s, voiceBody, u"mic"_s, 460}),
    [](const ::testing::TestParamInfo<CardCase> &shown) { return std::string(shown.param.name); });

using Way = std::function<void(HelpCardTest &)>;

struct CloseCase {
    const char *name;
    Way close;
};

void PrintTo(const CloseCase &given, std::ostream *out)
{
    *out << given.name;
}

class HelpCardClosingTest : public HelpCardTest, public ::testing::WithParamInterface<CloseCase>
{};

TEST_P(HelpCardClosingTest, EveryWayOutCompletesTheCard)
{
    open(showVoiceSourceHelp);
    GetParam().close(*this);
    EXPECT_TRUE(closed());
    // The layer may be gone by now, as it is after LayerGoes. If it is still there, it must at
    // least be on its way out.
    if (overlay) {
        EXPECT_TRUE(overlay->isClosing());
    }
}

const Way pressDone = [](HelpCardTest &t) {
    QTest::mouseClick(t.part<DeskButton>(helpCardDoneKey), Qt::LeftButton);
};
const Way pressEscape = [](HelpCardTest &t) { QTest::keyClick(t.overlay, Qt::Key_Escape); };
// Four pixels in from the layer's top left corner, a spot that has to lie outside the card for
// this to count as a press beside it.
const Way pressBeside = [](HelpCardTest &t) {
    QTest::mouseClick(t.overlay, Qt::LeftButton, {}, QPoint(4, 4));
};
// Destroys the layer without closing it first, so the waiting task has to complete through the
// deletion alone.
const Way layerGoes = [](HelpCardTest &t) { delete t.overlay; };

INSTANTIATE_TEST_SUITE_P(
    Ways, HelpCardClosingTest,
    ::testing::Values(CloseCase{"Done", pressDone}, CloseCase{"Escape", pressEscape},
                      CloseCase{"PressBeside", pressBeside}, CloseCase{"LayerGoes", layerGoes}),
    [](const ::testing::TestParamInfo<CloseCase> &shown) { return std::string(shown.param.name); });

TEST_F(HelpCardTest, ABodyThatFitsTheWindowDoesNotScroll)
{
    open(showLeadFromEditorHelp);
    // Lets pending layout work finish before the scroll range is read.
    QCoreApplication::processEvents();
    auto *scroll = part<QWidget>(helpCardKey)->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    // A maximum of 0 means the content is no taller than the area showing it.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
}

TEST_F(HelpCardTest, ABodyTallerThanTheWindowScrollsAndDoneStaysInReach)
{
    // The window is made low before the card opens, so the card is laid out for that height from
    // the start.
    window->resize(900, 300);
    QString body;
    // Sixty lines in a window 300 pixels high would leave 5 pixels for each, so the text cannot
    // fit without scrolling.
    for (int line = 0; line < 60; ++line)
        body += u"A long line of help that goes on and on.\n"_s;
    // A plain function that returns the card's task, not a coroutine itself. Its copy of the body
    // stays alive in the frame of the task started by open.
    open([body](QWidget *over) { return showHelpCard(over, body, u"pen"_s, u"Help"_s); });
    auto *card = part<QWidget>(helpCardKey);
    EXPECT_LE(card->window()->height(), 300);
    auto *scroll = card->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the text scrolls";
    auto *doneButton = part<DeskButton>(helpCardDoneKey);
    // The button's rectangle is moved into window coordinates, and contains() accepts it only if
    // the whole button lies inside, not just a part of it.
    const QRect inWindow(doneButton->mapTo(window.get(), QPoint(0, 0)), doneButton->size());
    EXPECT_TRUE(window->rect().contains(inWindow)) << "Done is below the scrolling text, inside the window";
    QTest::mouseClick(doneButton, Qt::LeftButton);
    EXPECT_TRUE(closed());
}

} // namespace
