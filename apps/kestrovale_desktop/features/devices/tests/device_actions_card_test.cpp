// The actions of one device: the rows in order with their inks, and a tapped
// action that runs only once its card has closed.
#include "desk_window_test.h"
#include "elided_line.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/device_actions_card.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

constexpr QRgb forgetRed = 0xFFFF453A;

// Opens the card over the window and tracks its end. The task keeps the coroutine alive, done
// turns true once showDeviceActions has finished, and the guarded pointer becomes null when the
// overlay is destroyed, so tests can still ask about it after closing.
class DeviceActionsTest : public DeskWindowTest
{
public:
    void open(QList<DeskMenuAction> actions, QString title = u"Studio iPad"_s)
    {
        // The lambda is a coroutine without captures, and what it needs comes in as parameters,
        // which live in the coroutine's frame. Captures would belong to the temporary lambda,
        // which is gone after this statement while the coroutine is still waiting. The flag is
        // passed by reference, so the fixture must outlive the run.
        running = std::make_unique<QCoro::Task<void>>([](QWidget *over, QList<DeskMenuAction> shown,
                                                         QString name, bool &into) -> QCoro::Task<void> {
            auto showing = showDeviceActions(over, std::move(shown), std::move(name));
            co_await showing;
            into = true;
        }(window.get(), std::move(actions), std::move(title), done));
        // The overlay is a direct child of the window. A layer that is already closing is skipped,
        // so an earlier card on its way out is not taken for the new one.
        for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (auto *layer = dynamic_cast<DeskModalOverlay *>(child); layer && !layer->isClosing())
                overlay = layer;
        ASSERT_TRUE(overlay);
        // Jumps to the end of the opening transition, so sizes and clicks meet the card in its
        // final state.
        overlay->transition()->finish();
    }

    HoverRow *row(int index) const
    {
        return overlay->findChild<HoverRow *>(deviceActionRowKey + QString::number(index));
    }

    // Destroying the window while a card is open must also end the wait for it. The test then
    // waits for the coroutine, which would otherwise write to the done flag of a fixture already
    // destroyed.
    void TearDown() override
    {
        window.reset();
        if (running) {
            EXPECT_TRUE(waitUntil([this] { return done; }));
        }
    }

    QPointer<DeskModalOverlay> overlay;
    std::unique_ptr<QCoro::Task<void>> running;
    bool done = false;
};

// An action without a colour gets the secondary ink on its icon and the main text ink on its
// label; a given colour, like the red of Forget, takes both.
TEST_F(DeviceActionsTest, EachActionIsARowInOrderInItsColourOrTheCardsInks)
{
    open({{.icon = u"pen"_s, .label = u"Rename"_s},
          {.icon = u"flip"_s, .label = u"Mirror & text size"_s},
          {.icon = u"trash"_s, .label = u"Forget"_s, .color = forgetRed}});
    const DeskColors &colors = desk(window.get());
    EXPECT_EQ(overlay->findChild<QWidget *>(deviceActionsKey.toString())->width(), 320);
    EXPECT_EQ(overlay->findChild<ElidedLine *>(deviceActionsTitleKey.toString())->text(), u"Studio iPad"_s);

    struct Expected {
        QString icon;
        QString label;
        QRgb iconInk;
        QRgb labelInk;
    };
    const QList<Expected> rows{{u"pen"_s, u"Rename"_s, colors.text2, colors.text},
                               {u"flip"_s, u"Mirror & text size"_s, colors.text2, colors.text},
                               {u"trash"_s, u"Forget"_s, forgetRed, forgetRed}};
    // The count catches an extra row, which the loop by index would not see.
    ASSERT_EQ(overlay->findChildren<HoverRow *>().size(), rows.size());
    for (int index = 0; index < rows.size(); ++index) {
        HoverRow *shown = row(index);
        ASSERT_TRUE(shown) << index;
        EXPECT_EQ(shown->height(), 36);
        const auto *icon = shown->findChild<DeskIcon *>();
        const auto *label = shown->findChild<QLabel *>();
        ASSERT_TRUE(icon && label) << index;
        EXPECT_EQ(icon->name(), rows[index].icon);
        EXPECT_EQ(icon->iconSize(), 15);
        EXPECT_EQ(icon->spec().color, rows[index].iconInk) << index;
        EXPECT_EQ(label->text(), rows[index].label);
        EXPECT_EQ(label->palette().color(QPalette::WindowText).rgba(), rows[index].labelInk) << index;
    }
}

TEST_F(DeviceActionsTest, ATappedActionRunsOnceAfterItsCardHasClosed)
{
    int renames = 0;
    int forgets = 0;
    bool closingWhenRun = false;
    open({{.icon = u"pen"_s,
           .label = u"Rename"_s,
           .onSelected =
               [&] {
                   ++renames;
                   // The action may run after the overlay has been deleted, so the null test comes
                   // first and keeps isClosing from being called on nothing.
                   closingWhenRun = !overlay || overlay->isClosing();
               }},
          {.icon = u"trash"_s, .label = u"Forget"_s, .onSelected = [&] { ++forgets; }, .color = forgetRed}});

    // The tap itself only starts the closing. The action follows once the event loop runs, which
    // is why the count is still 0 right after the click.
    QTest::mouseClick(row(0), Qt::LeftButton);
    EXPECT_EQ(renames, 0) << "not inside the tap";
    EXPECT_TRUE(overlay->isClosing());
    ASSERT_TRUE(waitUntil([&] { return renames == 1; }));
    EXPECT_TRUE(closingWhenRun);
    EXPECT_TRUE(waitUntil([&] { return done; }));
    // Checked again after the whole run has ended, so a second call made between the first and the
    // end would show.
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(forgets, 0);
}

TEST_F(DeviceActionsTest, ClosedWithoutATapItRunsNothing)
{
    int runs = 0;
    open({{.icon = u"pen"_s, .label = u"Rename"_s, .onSelected = [&] { ++runs; }}});
    QTest::keyClick(overlay, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return done; }));
    // One more pass of the event loop gives an action queued during closing the chance to run
    // before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

} // namespace
