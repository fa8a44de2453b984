/*
 * Places boxes through a small host that gives the layout a width and its own height for that
 * width, then compares their geometry.
 */
#include "kestrovale/desk/components/flow_layout.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRect>
#include <QWidget>

namespace kestrovale {
namespace {

struct FlowHost {
    explicit FlowHost(QList<QSize> sizes) : layout(new FlowLayout(&host, 10))
    {
        for (const QSize size : sizes) {
            auto *box = new QWidget(&host);
            box->setMinimumSize(size); // its size hint; it may grow
            layout->addWidget(box);
            boxes.append(box);
        }
    }
    void placeAt(int width) { layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width))); }

    // Has to stay declared before layout, which is built with its address, since members are built
    // in this order.
    QWidget host;
    FlowLayout *layout;
    QList<QWidget *> boxes;
};

TEST(FlowLayout, WrapsItemsAtTheirSizesWhereTheLineEnds)
{
    FlowHost flow({QSize(100, 20), QSize(60, 30), QSize(80, 20)});
    // 100 + 10 + 60 fills 170 exactly, so the third box wraps to y = 30 + 10 = 40, under the
    // taller box. At 400 all three need 260 and share one row of 30.
    flow.placeAt(170);
    EXPECT_EQ(flow.boxes[0]->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(flow.boxes[1]->geometry(), QRect(110, 0, 60, 30));
    EXPECT_EQ(flow.boxes[2]->geometry(), QRect(0, 40, 80, 20));
    EXPECT_EQ(flow.layout->heightForWidth(170), 60);
    EXPECT_EQ(flow.layout->heightForWidth(400), 30);
}

TEST(FlowLayout, GivesEveryItemTheWidthItsLineAllowsWithItsOwnLineSpacing)
{
    // Two columns on any line: each item half of the width left by the gap.
    FlowHost flow({QSize(10, 50), QSize(10, 50), QSize(10, 50)});
    flow.layout->setLineSpacing(4);
    // The callback replaces the boxes' own width of 10: (310 - 10) / 2 = 150. Two rows with the
    // line spacing of 4 make 50 + 4 + 50 = 104.
    flow.layout->setItemWidth([](int lineWidth) { return (lineWidth - 10) / 2; });
    EXPECT_EQ(flow.layout->heightForWidth(310), 104);
    flow.placeAt(310);
    EXPECT_EQ(flow.boxes[0]->geometry(), QRect(0, 0, 150, 50));
    EXPECT_EQ(flow.boxes[1]->geometry(), QRect(160, 0, 150, 50));
    EXPECT_EQ(flow.boxes[2]->geometry(), QRect(0, 54, 150, 50));
}

} // namespace
} // namespace kestrovale
