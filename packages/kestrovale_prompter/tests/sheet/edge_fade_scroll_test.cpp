#include "kestrovale/prompter/sheet/edge_fade_scroll.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

/// A white bar of a fixed width.
class Bar : public QWidget
{
public:
    explicit Bar(int width) : m_width(width) {}
    QSize sizeHint() const override { return {m_width, 20}; }
    void setBarWidth(int width)
    {
        m_width = width;
        updateGeometry();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }

private:
    int m_width;
};

/// The mask's opacity at the left and the right edge; 1 where there is no mask.
std::pair<double, double> edgeAlphas(const EdgeFadeScroll &scroll)
{
    const QBrush mask = scroll.mask();
    if (mask.style() == Qt::NoBrush)
        return {1.0, 1.0};
    const auto stops = static_cast<const QLinearGradient *>(mask.gradient())->stops();
    return {stops.first().second.alphaF(), stops.last().second.alphaF()};
}

TEST(EdgeFadeScrollTest, FadesOnlyTheEdgesBeyondWhichContentIsHidden)
{
    EdgeFadeScroll scroll(new Bar(600), QMargins(16, 4, 16, 6));
    scroll.resize(300, scroll.sizeHint().height());
    scroll.show();
    EXPECT_DOUBLE_EQ(scroll.maxScrollOffset(), 600 + 32 - 300);

    struct Case {
        double offset;
        bool before, after;
        double leftAlpha, rightAlpha;
    };
    // clang-format off
    const Case cases[] = {
        {0,     false, true,  1, 0},
        {0.4,   false, true,  1, 0},
        {150,   true,  true,  0, 0},
        {331.6, true,  false, 0, 1},
        {1000,  true,  false, 0, 1},
    };
    // clang-format on
    for (const Case &c : cases) {
        scroll.setScrollOffset(c.offset);
        EXPECT_EQ(scroll.hiddenBeforeStart(), c.before) << c.offset;
        EXPECT_EQ(scroll.hiddenPastEnd(), c.after) << c.offset;
        EXPECT_EQ(edgeAlphas(scroll), std::make_pair(c.leftAlpha, c.rightAlpha)) << c.offset;
    }
}

TEST(EdgeFadeScrollTest, RebuildsOnlyWhenAFlagChanges)
{
    EdgeFadeScroll scroll(new Bar(600), QMargins(16, 4, 16, 6));
    scroll.resize(300, 30);
    scroll.setScrollOffset(10);
    const int rebuilt = scroll.maskRebuilds();
    for (double offset = 20; offset < 300; offset += 7)
        scroll.setScrollOffset(offset);
    EXPECT_EQ(scroll.maskRebuilds(), rebuilt) << "both edges stayed hidden";
    scroll.setScrollOffset(0);
    EXPECT_EQ(scroll.maskRebuilds(), rebuilt + 1);
}

TEST(EdgeFadeScrollTest, ARowThatFitsNeverFadesAndARowThatGrowsStartsTo)
{
    auto *bar = new Bar(200);
    EdgeFadeScroll scroll(bar, QMargins(16, 4, 16, 6));
    scroll.resize(300, 30);
    scroll.show();
    EXPECT_FALSE(scroll.hiddenBeforeStart());
    EXPECT_FALSE(scroll.hiddenPastEnd());
    EXPECT_EQ(scroll.mask().style(), Qt::NoBrush);

    bar->setBarWidth(500);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(scroll.hiddenPastEnd());
}

TEST(EdgeFadeScrollTest, TheStartIsTheRightEdgeRightToLeft)
{
    EdgeFadeScroll scroll(new Bar(600), QMargins(0, 0, 0, 0));
    scroll.setLayoutDirection(Qt::RightToLeft);
    scroll.resize(300, 20);
    scroll.show();
    EXPECT_TRUE(scroll.hiddenPastEnd());
    EXPECT_EQ(edgeAlphas(scroll), std::make_pair(0.0, 1.0)) << "the end is on the left";

    scroll.setScrollOffset(scroll.maxScrollOffset());
    EXPECT_EQ(edgeAlphas(scroll), std::make_pair(1.0, 0.0)) << "scrolled through, the start fades";
}

} // namespace
