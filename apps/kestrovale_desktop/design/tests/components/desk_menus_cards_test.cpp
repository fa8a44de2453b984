// Menus, modal cards, hover rows, section labels and the status marks, driven
// by pointer and key events with their animations moved by hand.

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/components/save_hud.h"
#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/desk/components/status_marks.h"
#include "support/desk_test_window.h"

#include <QScrollArea>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Deferred deletes normally wait for an event loop, which these tests don't run at this point.
// Sending them by hand, for every receiver, is what lets a QPointer turn null before the next
// check.
void settleDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each action that runs adds "label#position" to ran. Each completion adds one entry to closed,
// either the chosen position or nullopt when the menu went without a choice, so a second
// completion would show as a second entry.
struct MenuRecord {
    QList<QString> ran;
    QList<std::optional<int>> closed;
};

// The callbacks hold the record by reference, so it has to outlive the menu, while label and index
// are copied for each action. The second of two "Duplicate" entries therefore writes
// "Duplicate#1".
QList<DeskMenuAction> actionsInto(MenuRecord &record, const QStringList &labels)
{
    QList<DeskMenuAction> actions;
    for (int index = 0; index < labels.size(); ++index)
        actions.append(
            {.icon = u"doc"_s, .label = labels[index], .onSelected = [&record, index, label = labels[index]] {
                 record.ran.append(label + u'#' + QString::number(index));
             }});
    return actions;
}

TEST(DeskMenu, AnEmptyMenuClosesOnEscapeRunningNothing)
{
    DeskWindow window;
    window->show();
    MenuRecord record;
    // Held by QPointer because closing deletes the menu, and a raw pointer would dangle by the
    // last check.
    QPointer<DeskMenu> menu = showDeskMenu({}, window.get(),
                                           {.onClosed = [&](auto i) { record.closed.append(i); }});
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->rows().isEmpty());
    EXPECT_TRUE(menu->windowFlags().testFlag(Qt::Popup));
    QTest::keyClick(menu.data(), Qt::Key_Escape);
    EXPECT_EQ(record.closed, (QList<std::optional<int>>{std::nullopt}));
    EXPECT_TRUE(record.ran.isEmpty());
    settleDeletes();
    EXPECT_FALSE(menu) << "a closed menu deletes itself";
}

TEST(DeskMenu, HangsUnderThePaletteOfARootInsideAnotherWindow)
{
    // As in the app: the host's window holds the root that carries the palette.
    QWidget hostWindow;
    // The palette is installed on this inner widget and not on hostWindow, so a menu parented to
    // the top-level window would find none above it. The context sits one level further down to
    // make the menu look upwards.
    auto *root = new QWidget(&hostWindow);
    DeskThemeScope::install(root, DeskColors::forWindow(true, systemAccent));
    auto *context = new QWidget(root);
    hostWindow.resize(640, 480);
    root->resize(640, 480);
    hostWindow.show();
    MenuRecord record;
    QPointer<DeskMenu> menu = showDeskMenu(actionsInto(record, {u"Delete"_s}), context);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->parentWidget(), root);
    EXPECT_FALSE(menu->grab().isNull()) << "it paints in the root's palette";
    menu->close();
    settleDeletes();
}

TEST(DeskMenu, EqualLabelsAreToldApartByPosition)
{
    DeskWindow window;
    window->show();
    MenuRecord record;
    DeskMenu *menu = showDeskMenu(actionsInto(record, {u"Duplicate"_s, u"Duplicate"_s}), window.get(),
                                  {.onClosed = [&](auto i) {
                                      // Both callbacks write into the same list, so its order
                                      // shows which of them ran first.
                                      record.closed.append(i);
                                      record.ran.append(u"closed"_s);
                                  }});
    ASSERT_EQ(menu->rows().size(), 2);
    DeskMenuRow *second = menu->rows()[1];
    EXPECT_EQ(second->height(), 36);
    click(second);
    EXPECT_EQ(record.ran, (QList<QString>{u"Duplicate#1"_s, u"closed"_s}))
        << "the action runs before completion";
    EXPECT_EQ(record.closed, (QList<std::optional<int>>{1}));
}

TEST(DeskMenu, APressOutsideTheBoxClosesWithoutAChoice)
{
    DeskWindow window;
    window->show();
    MenuRecord record;
    DeskMenu *menu = showDeskMenu(actionsInto(record, {u"Rename"_s}), window.get(),
                                  {.onClosed = [&](auto i) { record.closed.append(i); }});
    // The menu's window is larger than the box it draws. A point one pixel in from the corner
    // still lands on the menu widget but misses the box.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(record.closed, (QList<std::optional<int>>{std::nullopt}));
    EXPECT_TRUE(record.ran.isEmpty());
}

TEST(DeskMenu, OpensBelowItsContextOrAtThePointKeptOnTheScreen)
{
    DeskWindow window;
    window->move(100, 100);
    auto *anchor = new QWidget(window.get());
    anchor->setGeometry(40, 30, 80, 24);
    window->show();
    MenuRecord record;
    DeskMenu *below = showDeskMenu(actionsInto(record, {u"Open"_s, u"Rename"_s}), anchor);
    // The anchor is 24 high, so (0, 24) is the first point under its bottom left corner. The box
    // has to start there, not the window around it.
    EXPECT_EQ(below->mapToGlobal(below->boxRect().topLeft().toPoint()), anchor->mapToGlobal(QPoint(0, 24)));
    EXPECT_GE(below->boxRect().width(), DeskMenu::minimumWidth);
    below->close();

    const QRect available = window->screen()->availableGeometry();
    // The point asked for lies 50 pixels past the screen's corner on both axes, so the box has to
    // be moved back both across and up.
    DeskMenu *clamped = showDeskMenu(actionsInto(record, {u"Open"_s}), anchor,
                                     {.at = available.bottomRight() + QPoint(50, 50)});
    const QRect box(clamped->mapToGlobal(clamped->boxRect().topLeft().toPoint()),
                    clamped->boxRect().size().toSize());
    EXPECT_TRUE(available.contains(box)) << "the menu stays on the screen";
    clamped->close();
}

TEST(DeskMenu, AMenuTallerThanTheScreenScrollsToItsLastEntry)
{
    DeskWindow window;
    window->show();
    MenuRecord record;
    QStringList labels;
    for (int index = 0; index < 40; ++index)
        labels.append(u"Entry "_s + QString::number(index));
    DeskMenu *menu = showDeskMenu(actionsInto(record, labels), window.get());
    // A made-up screen area keeps the result independent of the display the test runs on. Forty
    // rows of 36 need 1440 pixels, far more than the 600 given here.
    const QRect available(0, 0, 800, 600);
    menu->placeAt(QPoint(20, 300), available);
    const QRect box(menu->mapToGlobal(menu->boxRect().topLeft().toPoint()), menu->boxRect().size().toSize());
    EXPECT_TRUE(available.contains(box)) << "cut to the screen's height";
    // With the full 600 in use, the box can only start at the top of the area, although y = 300
    // was asked for.
    EXPECT_EQ(box.height(), 600);

    // The last entry can be reached, and a press on it chooses it.
    DeskMenuRow *last = menu->rows().last();
    // The last row starts out below the visible part of the list. It is scrolled into view first,
    // and its centre is then mapped into the menu's coordinates to compare it with the box.
    menu->scrollArea()->ensureWidgetVisible(last);
    const QPoint centre = last->mapTo(menu, last->rect().center());
    EXPECT_TRUE(menu->boxRect().contains(centre));
    QTest::mouseClick(last, Qt::LeftButton, Qt::NoModifier, last->rect().center());
    EXPECT_EQ(record.ran, QList<QString>{u"Entry 39#39"_s});
}

TEST(DeskMenu, RowsWashOnHoverAndInkTheirColour)
{
    DeskWindow window;
    window->show();
    MenuRecord record;
    QList<DeskMenuAction> actions = actionsInto(record, {u"Delete"_s});
    actions[0].color = 0xFFFF453A;
    DeskMenu *menu = showDeskMenu(actions, window.get());
    DeskMenuRow *row = menu->rows()[0];
    enter(row);
    // The target colour is compared, not the painted one, because the wash is animated towards it
    // and need not have arrived yet.
    EXPECT_EQ(row->backgroundTarget(), window.colors().hover);
    // The washed box is smaller than the row: 32 of the row's 36 pixels in height, and set in by 4
    // at the left.
    EXPECT_EQ(row->boxRect().height(), 32);
    EXPECT_EQ(row->boxRect().left(), 4);
    menu->close();
}

TEST(DeskModalCard, IsAtMost92PercentOfTheWindowWide)
{
    DeskWindow window;
    window->resize(800, 600);
    // Both asked sizes are too large for the window and are cut: the width to 0.92 * 800 = 736,
    // the height to 0.9 * 600 = 540.
    auto *card = new DeskModalCard(new QLabel(u"Body"_s), 900, 1000, window.get());
    EXPECT_DOUBLE_EQ(card->cardSize().width(), 736);
    EXPECT_DOUBLE_EQ(card->cardSize().height(), 540);
    auto *fitting = new DeskModalCard(new QLabel(u"Body"_s), 420, std::nullopt, window.get());
    EXPECT_DOUBLE_EQ(fitting->cardSize().width(), 420);
    EXPECT_GT(fitting->cardSize().height(), 0) << "as tall as its content";
}

TEST(DeskModalCard, OfAFixedHeightKeepsItOverContentThatWraps)
{
    DeskWindow window;
    window->resize(800, 600);
    window->show();
    auto *words = new QLabel(u"Some words that wrap onto a second line in a narrow card"_s);
    // Word wrap gives the label a height that depends on its width, which is the value that could
    // displace the fixed 400.
    words->setWordWrap(true);
    DeskModalOverlay *overlay = showDeskModal<int>(
        window.get(), [words](const auto &) { return new DeskModalCard(words, 300, 400); }, {});
    // Jumps to the end of the entrance, so that the sizes below are the settled ones.
    overlay->transition()->finish();
    ASSERT_TRUE(overlay->content());
    EXPECT_EQ(overlay->content()->size(), QSize(300, 400)) << "not the words' height for the width";
    EXPECT_EQ(words->geometry(), overlay->content()->rect()) << "the content fills the card";
    overlay->closeWith({});
}

TEST(DeskModal, CompletesWithTheValueTheDialogClosesWith)
{
    DeskWindow window;
    window->show();
    // A list and not a single value, so that a second completion can't overwrite the first unseen.
    std::vector<std::optional<int>> results;
    std::optional<DeskModalRoute<int>> route;
    QPointer<DeskModalOverlay> overlay = showDeskModal<int>(
        window.get(),
        [&](const DeskModalRoute<int> &r) {
            // The route is copied out of the builder, so the test can close the dialog later as a
            // button inside it would.
            route = r;
            return new DeskModalCard(new QLabel(u"Pick"_s), 300);
        },
        [&](std::optional<int> result) { results.push_back(result); });
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->geometry(), window->rect());
    EXPECT_EQ(overlay->accessibleName(), u"dismiss"_s);

    // The entrance: 220 ms along the settle curve, the barrier up to black at 0.5.
    QVariantAnimation *transition = overlay->transition()->animation();
    EXPECT_EQ(transition->duration(), 220);
    EXPECT_EQ(transition->easingCurve().type(), QEasingCurve::BezierSpline);
    // 110 is half of the 220 ms, where a linear curve would give exactly 0.5.
    transition->setCurrentTime(110);
    const double half = overlay->transition()->value();
    EXPECT_GT(half, 0.5) << "the curve settles: past half way at half time";
    EXPECT_LT(half, 1.0);
    transition->setCurrentTime(220);
    const QImage barrier = window->grab(QRect(0, 0, 4, 4)).toImage();
    // 0x80 is 128 of 255, about half opaque, so the expected pixel is the window colour under half
    // black. The tolerance of 2 takes up rounding in the blend.
    EXPECT_TRUE(nearColour(barrier.pixel(1, 1), compositeOver(0x80000000, window.colors().window), 2));

    route->close(42);
    route->close(7);
    EXPECT_EQ(results, (std::vector<std::optional<int>>{42})) << "only the first close counts";
    // The result has already been delivered at this point, while the layer is still there fading
    // out. It is deleted only after the transition has ended and the deferred deletes have been
    // sent.
    EXPECT_TRUE(overlay->isClosing());
    overlay->transition()->finish();
    settleDeletes();
    EXPECT_FALSE(overlay) << "gone after the fade-out";
}

TEST(DeskModal, GivesTheKeysBackToTheWidgetThatHadThemWhenItCloses)
{
    // The prompter's keys live on its screen: once the card is answered, the
    // screen hears them again.
    DeskWindow window;
    auto *screen = new QWidget(window.get());
    screen->setFocusPolicy(Qt::StrongFocus);
    window->show();
    window->activateWindow();
    // A widget has keyboard focus only in the active window, so without this wait the focus checks
    // would fail for reasons outside the modal.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    screen->setFocus();
    ASSERT_TRUE(screen->hasFocus());
    DeskModalOverlay *overlay = showDeskModal<int>(
        window.get(), [](const auto &) { return new DeskModalCard(new QLabel(u"Pick"_s), 300); }, {});
    overlay->transition()->finish();
    EXPECT_TRUE(overlay->hasFocus()) << "Escape reaches the layer";
    QTest::keyClick(overlay, Qt::Key_Escape);
    // The exit transition hasn't been finished by hand here: focus goes back as soon as the modal
    // is dismissed, not after the fade.
    EXPECT_TRUE(screen->hasFocus());
}

TEST(DeskModal, ABarrierPressDismissesOnlyWhenAllowed)
{
    for (const bool dismissible : {true, false}) {
        DeskWindow window;
        window->resize(800, 600);
        window->show();
        std::vector<std::optional<QString>> results;
        DeskModalOverlay *overlay = showDeskModal<QString>(
            window.get(), [](const auto &) { return new DeskModalCard(new QLabel(u"Pick"_s), 300, 200); },
            [&](std::optional<QString> result) { results.push_back(result); },
            {.barrierDismissible = dismissible});
        overlay->transition()->finish();
        ASSERT_TRUE(overlay->content());
        EXPECT_EQ(overlay->content()->geometry().center(), overlay->rect().center()) << "centred";

        click(overlay->content());
        EXPECT_TRUE(results.empty()) << "a press on the card is the card's";
        // The 300 x 200 card is centred in 800 x 600 and so begins at (250, 200), which leaves (5,
        // 5) on the barrier.
        click(overlay, QPoint(5, 5));
        // In the dismissible round the press has already closed the modal, so Escape must not add
        // a second result. In the other round neither the press nor Escape may close it.
        QTest::keyClick(overlay, Qt::Key_Escape);
        if (dismissible)
            EXPECT_EQ(results, (std::vector<std::optional<QString>>{std::nullopt}));
        else
            EXPECT_TRUE(results.empty());
    }
}

// The edge is an optional value: an unselected row gets none, so callers have to test it before
// painting.
TEST(DeskSelectionEdge, MarksTheStartEdgeOfASelectedRowOnly)
{
    DeskWindow window;
    EXPECT_FALSE(deskSelectionEdge(window.colors(), false, 8).has_value());
    const auto edge = deskSelectionEdge(window.colors(), true, 8);
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->color, window.colors().accent);
    EXPECT_EQ(edge->width, 3);
    EXPECT_EQ(edge->radius, 8);

    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QImage image(60, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintDeskSelectionEdge(painter, QRectF(0, 0, 60, 20), *edge, direction);
        painter.end();
        // The strip is 3 wide, covering x 0 to 2 from the left or 57 to 59 from the right, so 1
        // and 58 lie in its middle. Row 10 is half way down, clear of the corners of radius 8.
        const int start = direction == Qt::LeftToRight ? 1 : 58;
        const int end = direction == Qt::LeftToRight ? 58 : 1;
        EXPECT_TRUE(nearColour(image.pixel(start, 10), edge->color)) << direction;
        EXPECT_EQ(image.pixel(end, 10), 0xFFFFFFFFu) << direction;
        EXPECT_EQ(image.pixel(30, 10), 0xFFFFFFFFu);
    }
}

TEST(HoverRow, WashesWhenSelectedOrHoveredAndRunsItsTap)
{
    DeskWindow window;
    const DeskColors &colors = window.colors();
    int taps = 0;
    auto *row = new HoverRow(new QLabel(u"Script"_s), {.onTap = [&taps] { ++taps; }, .height = 32},
                             window.get());
    row->resize(200, 32);
    window->show();
    // Zero alpha means no wash at all at rest.
    EXPECT_EQ(qAlpha(row->backgroundTarget()), 0);
    enter(row);
    EXPECT_EQ(row->backgroundTarget(), colors.hover);
    // The pointer is still over the row here, so this also shows that the selected colour wins
    // over the hover colour.
    row->setSelected(true);
    EXPECT_EQ(row->backgroundTarget(), colors.selected);
    EXPECT_TRUE(showsPointingHand(row));
    click(row->child());
    EXPECT_EQ(taps, 1) << "a press on a plain child is the row's";

    // The wash is animated, so it is brought to its end before the pixels are read.
    row->backgroundTween()->finish();
    const QImage shown = inWindow(window.get(), row);
    EXPECT_TRUE(nearColour(shown.pixel(1, 16), colors.accent)) << "the selection edge";
    // The last column of the 200 wide row lies away from the selection edge and shows the bare
    // wash, blended over the window colour.
    EXPECT_TRUE(nearColour(shown.pixel(199, 16), compositeOver(colors.selected, colors.window), 2));
}

TEST(SectionLabel, ShowsItsLabelInCapitalsWithAPillAfterIt)
{
    DeskWindow window;
    auto *pill = new DeskPill(u"Beta"_s, PillTone::accent);
    SectionLabel label(u"Voice & speech"_s, pill, window.get());
    // The ampersand has to come through as a character of the text, not be taken as a mnemonic
    // mark.
    EXPECT_EQ(label.shownText(), u"VOICE & SPEECH"_s);
    label.resize(300, label.sizeHint().height());
    label.show();
    // A 300 wide label has 299 as its last column, since QRect::right() is left + width - 1.
    EXPECT_EQ(pill->geometry().right(), 299) << "the label takes the room, the pill follows it";
}

TEST(SaveHud, AppearsWholeFadesOutCompletelyAndFadesBackIn)
{
    DeskWindow window;
    SaveHud hud(false, u"Saved"_s, u"check"_s, 0xFF30D158, window.get());
    EXPECT_FALSE(hud.isMounted());
    EXPECT_EQ(hud.sizeHint(), QSize(0, 0)) << "nothing is drawn";
    EXPECT_TRUE(hud.testAttribute(Qt::WA_TransparentForMouseEvents));

    hud.setHudVisible(true);
    EXPECT_TRUE(hud.isMounted());
    EXPECT_DOUBLE_EQ(hud.opacity(), 1.0) << "at full opacity at once, no fade-in";
    EXPECT_GT(hud.sizeHint().width(), 0);

    hud.setHudVisible(false);
    QVariantAnimation *fade = hud.fade()->animation();
    EXPECT_EQ(fade->duration(), 220);
    fade->setCurrentTime(110);
    EXPECT_GT(hud.opacity(), 0.0);
    EXPECT_LT(hud.opacity(), 1.0);
    EXPECT_TRUE(hud.isMounted()) << "the fade-out is drawn to its end";

    hud.setHudVisible(true); // back on during the fade-out
    // Read after the turn back, so the next check shows the opacity climbing from where the
    // fade-out had got to.
    const double from = hud.opacity();
    fade->setCurrentTime(110);
    EXPECT_GT(hud.opacity(), from);
    fade->setCurrentTime(220);
    EXPECT_DOUBLE_EQ(hud.opacity(), 1.0);
    EXPECT_TRUE(hud.isMounted());

    hud.setHudVisible(false);
    // Only the end of the fade unmounts the mark and gives its room back. Half way through, above,
    // it was still mounted.
    fade->setCurrentTime(220);
    EXPECT_FALSE(hud.isMounted());
    EXPECT_EQ(hud.sizeHint(), QSize(0, 0));
}

TEST(SaveShortcut, CtrlSAndMetaSSaveOnceEachWhileTheKeysAreHeld)
{
    DeskWindow window;
    int saves = 0;
    // The shortcut belongs to this child, which is never clicked or focused, while the keys are
    // sent to the window.
    auto *editor = new QWidget(window.get());
    auto *shortcut = new SaveShortcut(editor, [&saves] { ++saves; });
    window->show();
    QApplication::setActiveWindow(window.get());
    // Shortcuts of this kind are matched in the active window only, so the keys would go nowhere
    // without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_EQ(shortcut->shortcuts().size(), 2);

    // Goes through Qt's shortcut handling as a real key press does, and lets the test mark a press
    // as an auto-repeat.
    auto key = [&](Qt::KeyboardModifiers modifiers, bool repeat) {
        qt_sendShortcutOverrideEvent(window.get(), 0, Qt::Key_S, modifiers, u"s"_s, repeat);
    };
    key(Qt::ControlModifier, false);
    EXPECT_EQ(saves, 1) << "without a click first";
    for (int repeat = 0; repeat < 5; ++repeat)
        key(Qt::ControlModifier, true);
    EXPECT_EQ(saves, 1) << "holding the keys saves once";
    key(Qt::MetaModifier, false);
    EXPECT_EQ(saves, 2);
    // Ctrl+Shift+S and Alt+S must leave the count at 2: the modifiers have to match exactly, not
    // merely include Ctrl.
    key(Qt::ControlModifier | Qt::ShiftModifier, false);
    key(Qt::AltModifier, false);
    EXPECT_EQ(saves, 2) << "no other modifier";
}

TEST(Pulse, BreathesFromOneTo035AndBack)
{
    DeskWindow window;
    StatusDot dot(0xFF30D158, 8, true, window.get());
    ASSERT_NE(dot.pulse(), nullptr);
    QVariantAnimation *breath = dot.pulse()->animation();
    breath->setCurrentTime(0);
    EXPECT_DOUBLE_EQ(dot.pulse()->opacity(), 1.0);
    breath->setCurrentTime(750);
    // The opacity falls by 0.65 in all, from 1 to 0.35, over 1500 ms. Half of that at 750 ms gives
    // 0.675.
    EXPECT_NEAR(dot.pulse()->opacity(), 1.0 - 0.65 * 0.5, 0.01) << "ease-in-out is half way at half time";
    breath->setCurrentTime(1500);
    EXPECT_NEAR(dot.pulse()->opacity(), 0.35, 1e-9);
    breath->setCurrentTime(3000 - 1);
    EXPECT_GT(dot.pulse()->opacity(), 0.99);
    // Stopping returns the dot to full opacity and doesn't leave it at whatever the breath had
    // reached.
    dot.pulse()->setActive(false);
    EXPECT_DOUBLE_EQ(dot.pulse()->opacity(), 1.0);
    EXPECT_EQ(StatusDot(0xFF30D158, 8, false, window.get()).pulse(), nullptr);
}

TEST(SyncDot, TurnsOnceEvery1400MsAndRestartsOnANewState)
{
    DeskWindow window;
    SyncDot dot(SyncState::syncing, window.get());
    EXPECT_EQ(dot.spin()->duration(), 1400);
    // In Qt a loop count of -1 repeats until the animation is stopped.
    EXPECT_EQ(dot.spin()->loopCount(), -1);
    dot.spin()->setCurrentTime(700);
    // 700 of 1400 ms is half a turn, 180 degrees.
    EXPECT_NEAR(dot.angle(), 180, 0.01);
    // The state passed is the one the dot already has, and the turn still starts over from 0.
    dot.setState(SyncState::syncing);
    EXPECT_NEAR(dot.angle(), 0, 0.01);
}

} // namespace
