/*
 * Sends enter, leave and press events straight to a control with a tooltip, and ends the tooltip's
 * wait by hand, so no test depends on real time. The fixture and the timers made by
 * manualSettings() share one State: entering the control stores the delay and the callback there,
 * and fire() runs that callback to bring up the bubble. Cancelling empties the callback again,
 * which the tests read as no wait running. Position and palette are checked on pixels grabbed from
 * the bubble.
 */
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

/// A timer the test fires by hand.
class ManualTimer final : public DeskTooltipTimer
{
public:
    // Kept apart from the timer because the timer itself is handed over as a unique_ptr.
    // startedWith survives a stop, so it tells that a wait was once begun, while fire tells
    // whether one is still pending.
    struct State {
        std::optional<int> startedWith;
        std::function<void()> fire;
        int stops = 0;
    };
    explicit ManualTimer(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    void start(int delayMs, std::function<void()> fire) override
    {
        m_state->startedWith = delayMs;
        m_state->fire = std::move(fire);
    }
    void stop() override
    {
        ++m_state->stops;
        m_state->fire = {};
    }

private:
    std::shared_ptr<State> m_state;
};

class DeskTooltipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeskThemeScope::install(&window, DeskColors::light());
        window.setGeometry(100, 100, 400, 300);
        control = new QWidget(&window);
        control->setGeometry(50, 40, 80, 30);
        window.show();
    }

    DeskTooltipSettings manualSettings()
    {
        // The factory copies the shared_ptr, so the state stays alive for as long as either the
        // fixture or a timer needs it.
        return {.makeTimer = [state = timer] { return std::make_unique<ManualTimer>(state); }};
    }

    void enter()
    {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(control, &event);
    }

    void fire()
    {
        ASSERT_TRUE(timer->fire) << "no wait running";
        // The callback is taken out before it runs. A stop() or start() made from inside it then
        // changes the state without destroying the function being executed.
        auto fire = std::exchange(timer->fire, {});
        fire();
    }

    QWidget window;
    QWidget *control = nullptr;
    std::shared_ptr<ManualTimer::State> timer = std::make_shared<ManualTimer::State>();
};

TEST_F(DeskTooltipTest, AnEmptyMessageAddsNoTooltipAtAll)
{
    EXPECT_EQ(DeskTooltip::attach(control, QString(), manualSettings()), nullptr);
    // No child object may be left on the control either, so an empty message costs nothing.
    EXPECT_TRUE(control->findChildren<QObject *>().isEmpty());
    enter();
    EXPECT_FALSE(timer->startedWith.has_value());
}

TEST_F(DeskTooltipTest, ShowsAfterTheWaitBelowTheControlsCentre)
{
    auto *tooltip = DeskTooltip::attach(control, QStringLiteral("Start reading"), manualSettings());
    enter();
    EXPECT_EQ(timer->startedWith, 350);
    EXPECT_FALSE(tooltip->isShowing());

    fire();
    ASSERT_TRUE(tooltip->isShowing());
    QWidget *bubble = tooltip->bubble();
    EXPECT_TRUE(bubble->windowFlags().testFlag(Qt::ToolTip));
    EXPECT_TRUE(bubble->testAttribute(Qt::WA_TranslucentBackground));

    // The box (not the window, which leaves room for the shadow) starts 18 below the centre.
    const QPoint centre = control->mapToGlobal(control->rect().center());
    const QImage image = bubble->grab().toImage();
    int boxTop = -1;
    // Walks down the middle column to the first pixel in the popover colour, which passes over the
    // room left for the shadow.
    for (int y = 0; y < image.height() && boxTop < 0; ++y)
        if (image.pixel(image.width() / 2, y) == DeskColors::light().popover)
            boxTop = y;
    ASSERT_GE(boxTop, 0) << "no popover-coloured box in the bubble";
    EXPECT_NEAR(bubble->mapToGlobal(QPoint(0, boxTop)).y(), centre.y() + 18, 2);
    EXPECT_NEAR(bubble->mapToGlobal(QPoint(image.width() / 2, 0)).x(), centre.x(), 2);
}

TEST_F(DeskTooltipTest, LeavingOrPressingHidesItAndCancelsTheWait)
{
    auto *tooltip = DeskTooltip::attach(control, QStringLiteral("Mirror"), manualSettings());
    enter();
    fire();
    ASSERT_TRUE(tooltip->isShowing());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(control, &leave);
    EXPECT_FALSE(tooltip->isShowing());

    enter();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &press);
    EXPECT_FALSE(timer->fire) << "a press before the wait ends cancels it";
    EXPECT_FALSE(tooltip->isShowing());
}

TEST_F(DeskTooltipTest, ClearingTheMessageHidesItForGood)
{
    auto *tooltip = DeskTooltip::attach(control, QStringLiteral("Share"), manualSettings());
    enter();
    fire();
    // Clearing acts on a bubble that is already up, and later enters must not begin a new wait.
    tooltip->setMessage(QString());
    EXPECT_FALSE(tooltip->isShowing());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(control, &leave);
    // The first enter left 350 here. Without the reset, the last check would see that old value
    // and fail.
    timer->startedWith.reset();
    enter();
    EXPECT_FALSE(timer->startedWith.has_value());
}

TEST_F(DeskTooltipTest, TheBubbleGoesWithItsControl)
{
    auto *tooltip = DeskTooltip::attach(control, QStringLiteral("Devices"), manualSettings());
    enter();
    fire();
    // The bubble is a window of its own, so its end is watched through a QPointer while only the
    // control is deleted.
    QPointer<QWidget> bubble = tooltip->bubble();
    ASSERT_TRUE(bubble);
    delete control;
    control = nullptr;
    EXPECT_FALSE(bubble);
}

TEST_F(DeskTooltipTest, ThePaletteIsReadWhenTheBubblePaints)
{
    auto *tooltip = DeskTooltip::attach(control, QStringLiteral("Theme"), manualSettings());
    enter();
    fire();
    // The palette is swapped while the bubble is already showing, so a colour stored at show time
    // would still be the light one.
    DeskThemeScope::install(&window, DeskColors::dark());
    const QImage image = tooltip->bubble()->grab().toImage();
    bool sawDarkPopover = false;
    for (int y = 0; y < image.height() && !sawDarkPopover; ++y)
        sawDarkPopover = image.pixel(image.width() / 2, y) == DeskColors::dark().popover;
    EXPECT_TRUE(sawDarkPopover);
}

} // namespace
