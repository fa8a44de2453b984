#include "kestrovale/host/window_geometry.h"

#include <gtest/gtest.h>

using namespace kestrovale::host;

namespace {

std::string text(const QRect &rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(rect.left())
        .arg(rect.top())
        .arg(rect.left() + rect.width())
        .arg(rect.top() + rect.height())
        .toStdString();
}

QRect edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

TEST(PlaceNewWindowTest, FollowsTheMainWindowAndStaysInTheWorkArea)
{
    const QRect work = edges(0, 0, 1920, 1040);
    const QRect bigWork = edges(0, 0, 2880, 1560);
    struct Row {
        const char *name;
        NewWindowRequest request;
        QRect expected;
    };
    // clang-format off
    const Row rows[] = {
        {"ordinary at 100 %: 48 down and right of the main window's corner",
         {.size = {900, 640}, .scale = 1.0, .workArea = work, .anchor = edges(100, 100, 1380, 920)},
         edges(148, 148, 1048, 788)},
        {"ordinary at 150 %: 72 pixels, the client area scaled",
         {.size = {900, 640}, .scale = 1.5, .workArea = bigWork, .anchor = edges(100, 100, 2020, 1330)},
         edges(172, 172, 1522, 1132)},
        {"ordinary at 125 %: 60 pixels",
         {.size = {400, 300}, .scale = 1.25, .workArea = work, .anchor = edges(100, 100, 1380, 920)},
         edges(160, 160, 660, 535)},
        {"no main window: 48 from the work area's corner",
         {.size = {900, 640}, .scale = 1.0, .workArea = edges(0, 30, 1920, 1080)},
         edges(48, 78, 948, 718)},
        {"the overlay strip: centred on the main window, in its upper half",
         {.size = {900, 120}, .scale = 1.0, .workArea = work, .anchor = edges(100, 100, 1380, 920), .overlay = true},
         edges(290, 245, 1190, 365)},
        {"the frame counts in the outer size",
         {.size = {900, 640}, .scale = 1.0, .workArea = work, .anchor = edges(100, 100, 1380, 920),
          .frame = QMargins(4, 30, 4, 4)},
         edges(148, 148, 1056, 822)},
        {"larger than the work area: cut to it and at its edge",
         {.size = {3000, 2000}, .scale = 1.0, .workArea = work, .anchor = edges(100, 100, 1380, 920)},
         edges(0, 0, 1920, 1040)},
        {"past the right and bottom edges: moved back inside",
         {.size = {900, 640}, .scale = 1.0, .workArea = work, .anchor = edges(1500, 800, 1900, 1000)},
         edges(1020, 400, 1920, 1040)},
        {"left of the work area: moved to its left edge",
         {.size = {900, 640}, .scale = 1.0, .workArea = edges(1920, 0, 3840, 1040),
          .anchor = edges(100, 100, 1380, 920)},
         edges(1920, 148, 2820, 788)},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(text(placeNewWindow(row.request)), text(row.expected)) << row.name;
}

TEST(LogicalRectTest, DividesTheVirtualScreenCoordinatesByTheScale)
{
    struct Row {
        QRect physical;
        double scale;
        QRectF expected;
    };
    const Row rows[] = {
        {edges(0, 0, 1920, 1080), 1.0, QRectF(0, 0, 1920, 1080)},
        {edges(1920, 0, 4800, 1620), 1.5, QRectF(1280, 0, 1920, 1080)},
        {edges(-1920, -200, 0, 880), 1.0, QRectF(-1920, -200, 1920, 1080)},
        {edges(2070, 150, 3420, 330), 1.5, QRectF(1380, 100, 900, 120)},
        // No display: scale 1.
        {edges(10, 20, 110, 220), 0.0, QRectF(10, 20, 100, 200)},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(logicalRect(row.physical, row.scale), row.expected)
            << text(row.physical) << " at " << row.scale;
        if (row.scale > 0) {
            EXPECT_EQ(physicalRect(row.expected, row.scale), row.physical) << "and back";
        }
    }
}

} // namespace
