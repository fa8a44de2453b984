/*
 * Lays out three items in a row: one at each end and one centred on the whole bar for as long as
 * the ends leave it room. A free function does the arithmetic on plain sizes, and the layout feeds
 * it the size hints of its slots and moves the results to its own position. The layout owns the
 * items in its fixed slots, and its index-based access counts only the occupied ones.
 */
#include "kestrovale/windows/reading_controls/centered_bar.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace kestrovale {

namespace {

// An absent or hidden item counts as zero by zero, so it takes no width from the others.
QSize naturalSize(const QLayoutItem *item)
{
    return item && !item->isEmpty() ? item->sizeHint() : QSize(0, 0);
}

// The leading, middle and trailing slots in child order.
enum Slot { leadingSlot = 0, middleSlot = 1, trailingSlot = 2 };

} // namespace

CenteredBarPlacement placeCenteredBar(int width, QSize leading, QSize middle, QSize trailing, int gap,
                                      Qt::LayoutDirection direction, int height)
{
    const int w = std::max(0, width);
    const int leadWidth = std::clamp(leading.width(), 0, w);
    const int trailWidth = std::clamp(trailing.width(), 0, w);
    const int leadEnd = leadWidth + gap;
    const int trailStart = w - trailWidth - gap;
    // The middle gets what is left between the ends and both gaps. At width 400 with ends of 100
    // and 40 and a gap of 10, that is 350 - 110 = 240. When the ends meet, the inner clamp turns
    // the negative room into 0.
    const int middleWidth = std::clamp(middle.width(), 0, std::clamp(trailStart - leadEnd, 0, w));

    CenteredBarPlacement p;
    p.height = std::max({leading.height(), middle.height(), trailing.height(), 0});
    // A height of 0 or less means no height is given yet, so the children are centred in the
    // tallest one's height. The reported height stays the natural one either way.
    const int barHeight = height > 0 ? height : p.height;
    const auto centred = [&](int x, int childWidth, int childHeight) {
        return QRect(x, (barHeight - childHeight) / 2, childWidth, childHeight);
    };

    // Worked out left to right, then mirrored as a whole.
    const int lo = leadEnd;
    const int hi = trailStart - middleWidth;
    // A middle of 120 in the 400 wide bar sits at 140, the true centre. With a leading end of 180
    // it may not start before 190, so it is pushed there. With no room left lo exceeds hi, which
    // std::clamp doesn't allow, and the middle stays at lo with width 0.
    const int middleX = lo <= hi ? std::clamp((w - middleWidth) / 2, lo, hi) : lo;
    p.leading = centred(0, leadWidth, leading.height());
    p.middle = centred(middleX, middleWidth, middle.height());
    p.trailing = centred(w - trailWidth, trailWidth, trailing.height());
    if (direction == Qt::RightToLeft) {
        // Mirrors each rectangle within the width: x = 190 with width 120 in a bar of 400 moves to
        // 90.
        for (QRect *r : {&p.leading, &p.middle, &p.trailing})
            r->moveLeft(w - r->x() - r->width());
    }
    return p;
}

CenteredBar::CenteredBar(QWidget *leading, QWidget *middle, QWidget *trailing, int gap, QWidget *parent)
    : QLayout(parent), m_gap(gap)
{
    setContentsMargins(0, 0, 0, 0);
    m_items[leadingSlot] = new QWidgetItem(leading);
    m_items[middleSlot] = new QWidgetItem(middle);
    m_items[trailingSlot] = new QWidgetItem(trailing);
    for (QWidget *child : {leading, middle, trailing})
        addChildWidget(child);
}

CenteredBar::CenteredBar(QWidget *leading, QLayout *middle, QWidget *trailing, int gap, QWidget *parent)
    : QLayout(parent), m_gap(gap)
{
    setContentsMargins(0, 0, 0, 0);
    m_items[leadingSlot] = new QWidgetItem(leading);
    addChildWidget(leading);
    // A nested layout is itself the item of its slot, so it needs no wrapper as the widgets do,
    // only this bar as its parent.
    addChildLayout(middle);
    m_items[middleSlot] = middle;
    m_items[trailingSlot] = new QWidgetItem(trailing);
    addChildWidget(trailing);
}

CenteredBar::~CenteredBar()
{
    // The slot is emptied before its item is deleted, so itemAt can't hand out a dying item. A
    // deleted widget item leaves its widget alive, as that belongs to the parent widget.
    for (QLayoutItem *&item : m_items)
        delete std::exchange(item, nullptr);
}

void CenteredBar::setGap(int gap)
{
    if (gap == m_gap)
        return;
    m_gap = gap;
    invalidate();
}

void CenteredBar::setMiddle(QWidget *middle)
{
    addChildWidget(middle);
    replaceMiddle(new QWidgetItem(middle));
}

void CenteredBar::setMiddle(QLayout *middle)
{
    addChildLayout(middle);
    replaceMiddle(middle);
}

void CenteredBar::replaceMiddle(QLayoutItem *item)
{
    // The new item is in place before the old one is destroyed, because removing a child widget
    // can make Qt walk this layout's items. The old middle's own widget is deleted, so callers
    // must not keep using it.
    QLayoutItem *old = std::exchange(m_items[middleSlot], item);
    if (old) {
        if (QLayout *layout = old->layout()) {
            // Its widgets belong to the bar's widget: take them with it.
            while (QLayoutItem *child = layout->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        }
        delete old->widget();
        delete old;
    }
    invalidate();
}

void CenteredBar::addItem(QLayoutItem *item)
{
    // Three fixed slots: a widget added afterwards (by QLayout's own
    // machinery) fills an empty slot or is refused.
    for (QLayoutItem *&slot : m_items) {
        if (!slot) {
            slot = item;
            invalidate();
            return;
        }
    }
    delete item;
}

QLayoutItem *CenteredBar::itemAt(int index) const
{
    int seen = 0;
    for (QLayoutItem *item : m_items) {
        // The counter moves only on occupied slots. With the middle empty, index 1 is the trailing
        // item, so indexes have no gaps, as Qt's loops over a layout expect.
        if (item && seen++ == index)
            return item;
    }
    return nullptr;
}

QLayoutItem *CenteredBar::takeAt(int index)
{
    int seen = 0;
    for (QLayoutItem *&item : m_items) {
        if (item && seen++ == index) {
            invalidate();
            // The caller now owns the item, and the slot is free for a later addItem.
            return std::exchange(item, nullptr);
        }
    }
    return nullptr;
}

int CenteredBar::count() const
{
    return static_cast<int>(std::count_if(std::begin(m_items), std::end(m_items), [](auto *i) { return i; }));
}

QSize CenteredBar::sizeHint() const
{
    const QSize lead = naturalSize(m_items[leadingSlot]);
    const QSize middle = naturalSize(m_items[middleSlot]);
    const QSize trail = naturalSize(m_items[trailingSlot]);
    const QMargins m = contentsMargins();
    // Two gaps are counted even when a slot is empty, matching the placement, which reserves a gap
    // at both sides of the middle.
    return QSize(lead.width() + middle.width() + trail.width() + 2 * m_gap + m.left() + m.right(),
                 std::max({lead.height(), middle.height(), trail.height()}) + m.top() + m.bottom());
}

QSize CenteredBar::minimumSize() const
{
    // The middle may shrink to nothing; the height never does.
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), sizeHint().height());
}

Qt::Orientations CenteredBar::expandingDirections() const
{
    return Qt::Horizontal;
}

void CenteredBar::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QWidget *widget = parentWidget();
    const Qt::LayoutDirection direction = widget ? widget->layoutDirection() : Qt::LeftToRight;
    // Placed within the margins from an origin of zero, then shifted to the area's corner below.
    // The direction comes from the parent widget, so a right-to-left window mirrors the bar.
    const CenteredBarPlacement p = placeCenteredBar(area.width(), naturalSize(m_items[leadingSlot]),
                                                    naturalSize(m_items[middleSlot]),
                                                    naturalSize(m_items[trailingSlot]), m_gap, direction,
                                                    area.height());
    // The order must match the slot numbers, since the same index is used for both arrays.
    const QRect *places[] = {&p.leading, &p.middle, &p.trailing};
    for (int slot = 0; slot < 3; ++slot) {
        if (m_items[slot])
            m_items[slot]->setGeometry(places[slot]->translated(area.topLeft()));
    }
}

} // namespace kestrovale
