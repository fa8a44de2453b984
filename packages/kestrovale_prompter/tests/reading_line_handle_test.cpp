/*
 * Checks the draggable reading line and the two chrome marker widgets. The line's place is a share
 * of the area's height, from which the guide and strip rectangles are worked out. Dragging only
 * reports changes of that share through the callback; the handle moves when setReadingLine is
 * called.
 */
#include "kestrovale/prompter/reading_line_handle.h"

#include "kestrovale/prompter/chrome_markers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

TEST(ReadingLineHandleTest, TheGuideCentresOnTheLineAndTheStripStaysInTheArea)
{
    struct Row {
        const char *name;
        double readingLine;
        double guideTop;
        double stripTop;
    };
    // An area 500 high, a strip 44 high.
    // clang-format off
    const Row rows[] = {
        {"at the top edge",    0.0,  -6.5,  0},
        {"the default",        0.4,  193.5, 178},
        {"near the bottom",    0.98, 483.5, 456},
        {"at the bottom edge", 1.0,  493.5, 456},
        {"above 1 draws as 1", 1.7,  493.5, 456},
        {"below 0 draws as 0", -0.3, -6.5,  0},
    };
    // clang-format on
    for (const Row &row : rows) {
        // The line is clamped to 0..1 but the guide is not kept inside the area: at 0 its 13
        // pixels centre on the top edge, hence -6.5.
        const QRectF guide = ReadingLineHandle::guideRect({800, 500}, row.readingLine);
        // The strip is centred and then clamped: at 0.98 it would start at 490 - 22 = 468, but 500
        // - 44 = 456 is the lowest top that fits.
        const QRectF strip = ReadingLineHandle::stripRect({800, 500}, row.readingLine, 44);
        EXPECT_EQ(guide, QRectF(0, row.guideTop, 800, 13)) << row.name;
        EXPECT_EQ(strip, QRectF(0, row.stripTop, 800, 44)) << row.name;
    }
    // A strip taller than its area sits at the top.
    EXPECT_EQ(ReadingLineHandle::stripRect({800, 30}, 0.5, 44).top(), 0);
}

TEST(ReadingLineHandleTest, DraggingTheStripReportsTheMovementAsAShareOfTheArea)
{
    QWidget area;
    area.resize(800, 500);
    auto *handle = new ReadingLineHandle(u"desktop-reading-line"_s, 48, &area);
    handle->resize(area.size());
    // Qt may hold back resize events until a widget is shown, so this comes before the mask and
    // child lookups.
    area.show();
    EXPECT_EQ(handle->objectName(), u"desktop-reading-line"_s);
    double total = 0;
    int calls = 0;
    handle->setOnChange([&](double change) {
        total += change;
        ++calls;
    });
    // Only the strip takes pointers; the text below gets the rest.
    EXPECT_TRUE(handle->mask().contains(QPoint(400, 200)));
    // At the default line of 0.4 the strip is centred on y = 200 and, 48 high, spans 176 to 224;
    // 100 and 300 fall outside.
    EXPECT_FALSE(handle->mask().contains(QPoint(400, 100)));
    EXPECT_FALSE(handle->mask().contains(QPoint(400, 300)));

    QWidget *strip = handle->childAt(400, 200);
    ASSERT_NE(strip, nullptr);
    const auto send = [&](QEvent::Type type, double y) {
        const QPointF at = strip->mapFromParent(QPointF(400, y));
        // Qt's convention: a move names no button but lists those held, and a release no longer
        // lists the button let go.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, strip->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(strip, &event);
    };
    send(QEvent::MouseButtonPress, 200);
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, 200 + 25 * step);
    send(QEvent::MouseButtonRelease, 300);
    // Press and release report nothing; each move of 25 pixels reports 25 / 500 = 0.05, which adds
    // up to 0.2.
    EXPECT_EQ(calls, 4);
    EXPECT_DOUBLE_EQ(total, 0.2);
    // The handle stores nothing: the line stays until it is told.
    EXPECT_EQ(handle->readingLine(), 0.4);
    handle->setReadingLine(0.6);
    EXPECT_TRUE(handle->mask().contains(QPoint(400, 300)));
}

TEST(ChromeMarkersTest, WithoutChromeTheMarkersLeaveTheirChildAlone)
{
    auto *child = new QWidget;
    YieldToChrome marker(child);
    marker.resize(300, 40);
    marker.show();
    EXPECT_EQ(child->geometry(), QRect(0, 0, 300, 40));
    // childAt finds only descendants, so this also shows that the marker has adopted the child,
    // which is then deleted with it.
    EXPECT_EQ(marker.childAt(10, 10), child);

    auto *pills = new QWidget;
    ClearOfChrome clear(pills, 12);
    clear.resize(200, 30);
    clear.show();
    EXPECT_EQ(pills->geometry(), QRect(0, 0, 200, 30));
    EXPECT_EQ(clear.fade(), 12);
    EXPECT_EQ(clear.opacity(), 1.0);
}

} // namespace
} // namespace kestrovale
