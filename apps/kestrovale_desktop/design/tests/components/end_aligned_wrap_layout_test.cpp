/*
 * Lays two fixed boxes out at three widths around the point where they stop fitting on one row,
 * and checks their places and the height.
 */
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRect>
#include <QWidget>

namespace kestrovale {
namespace {

TEST(EndAlignedWrapLayout, WrapsOntoRowsSetAtTheEnd)
{
    QWidget host;
    auto *layout = new EndAlignedWrapLayout(10, 8, &host);
    QList<QWidget *> boxes;
    for (const int width : {120, 160}) {
        auto *box = new QWidget(&host);
        box->setFixedSize(width, 30);
        layout->addWidget(box);
        boxes.append(box);
    }
    // The boxes need 120 + 10 + 160 = 290. At 400 the spare 110 goes in front, at 290 they just
    // fit, and at 289 the second wraps to y = 30 + 8 = 38, each row ending at the right edge: 289
    // - 120 = 169 and 289 - 160 = 129.
    const struct {
        int width;
        QRect first;
        QRect second;
        int height;
    } cases[] = {
        {400, QRect(110, 0, 120, 30), QRect(240, 0, 160, 30), 30},
        {290, QRect(0, 0, 120, 30), QRect(130, 0, 160, 30), 30},
        {289, QRect(169, 0, 120, 30), QRect(129, 38, 160, 30), 68},
    };
    for (const auto &c : cases) {
        layout->setGeometry(QRect(0, 0, c.width, layout->heightForWidth(c.width)));
        EXPECT_EQ(boxes[0]->geometry(), c.first) << c.width;
        EXPECT_EQ(boxes[1]->geometry(), c.second) << c.width;
        EXPECT_EQ(layout->heightForWidth(c.width), c.height) << c.width;
    }
}

} // namespace
} // namespace kestrovale
