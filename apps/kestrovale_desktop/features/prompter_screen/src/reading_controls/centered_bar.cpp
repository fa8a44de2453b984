/*
 * Lays out three slots in a row, keeping the middle one centred on the whole bar for as long as
 * the side slots leave it room. The geometry is a free function of plain sizes; the layout class
 * gathers the size hints, calls it and moves the results to its own position. Slots are held in
 * m_items as layout items, so the middle can be a widget or a nested layout. Replacing the middle
 * also destroys the widgets of the old one, apart from those the new one reuses.
 */
#include "kestrovale/prompter_screen/reading_controls/centered_bar.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace kestrovale {

namespace {

// A hidden widget makes its item empty, so it counts as zero size here. The gaps beside it are
// still reserved by the callers.
QSize naturalSize(const QLayoutItem *item)
{
    return item && !item->isEmpty() ? item->sizeHint() : QSize(0, 0);
}

// The leading, middle and trailing slots in child order.
enum Slot { leadingSlot = 0, middleSlot = 1, trailingSlot = 2 };

} // namespace

// Positions are relative to the bar's own top left corner. With width 400, side widths 100 and 60,
// middle 120 and gap 10, the middle may lie between 110 and 330 and is centred at x 140. A leading
// width of 180 moves its lower limit to 190, so it sits there, off centre but clear of the side.
CenteredBarPlacement placeCenteredBar(int width, QSize leading, QSize middle, QSize trailing, int gap,
                                      Qt::LayoutDirection direction, int height)
{
    const int w = std::max(0, width);
    const int leadWidth = std::clamp(leading.width(), 0, w);
    const int trailWidth = std::clamp(trailing.width(), 0, w);
    const int leadEnd = leadWidth + gap;
    const int trailStart = w - trailWidth - gap;
    // The middle is the slot that gives way: it gets at most what is left between the sides and
    // their gaps, down to zero.
    const int middleWidth = std::clamp(middle.width(), 0, std::clamp(trailStart - leadEnd, 0, w));

    CenteredBarPlacement p;
    // The reported height is the natural one, whatever height was passed in; a height of zero or
    // less makes the children centre on this value.
    p.height = std::max({leading.height(), middle.height(), trailing.height(), 0});
    const int barHeight = height > 0 ? height : p.height;
    const auto centred = [&](int x, int childWidth, int childHeight) {
        return QRect(x, (barHeight - childHeight) / 2, childWidth, childHeight);
    };

    // Worked out left to right, then mirrored as a whole.
    const int lo = leadEnd;
    const int hi = trailStart - middleWidth;
    // When the sides and gaps need more than the width, lo exceeds hi, and std::clamp must not be
    // called with crossed bounds. Width 100 with sides 60 and 50 and gap 10 gives lo 70 and hi 40,
    // so a middle of zero width is put at 70.
    const int middleX = lo <= hi ? std::clamp((w - middleWidth) / 2, lo, hi) : lo;
    p.leading = centred(0, leadWidth, leading.height());
    p.middle = centred(middleX, middleWidth, middle.height());
    p.trailing = centred(w - trailWidth, trailWidth, trailing.height());
    // Each rectangle is reflected across the full width: a leading slot at x 0, 100 wide in a bar
    // of 400, moves to x 300.
    if (direction == Qt::RightToLeft) {
        for (QRect *r : {&p.leading, &p.middle, &p.trailing})
            r->moveLeft(w - r->x() - r->width());
    }
    return p;
}

CenteredBar::CenteredBar(QWidget *leading, QWidget *middle, QWidget *trailing, int gap, QWidget *parent)
    : SlottedLayout(parent), m_gap(gap)
{
    setContentsMargins(0, 0, 0, 0);
    m_items[leadingSlot] = new QWidgetItem(leading);
    m_items[middleSlot] = new QWidgetItem(middle);
    m_items[trailingSlot] = new QWidgetItem(trailing);
    for (QWidget *child : {leading, middle, trailing})
        addChildWidget(child);
}

CenteredBar::CenteredBar(QWidget *leading, QLayout *middle, QWidget *trailing, int gap, QWidget *parent)
    : SlottedLayout(parent), m_gap(gap)
{
    setContentsMargins(0, 0, 0, 0);
    m_items[leadingSlot] = new QWidgetItem(leading);
    addChildWidget(leading);
    // A nested layout is itself the layout item, so it goes into the slot without a wrapper, but
    // it has to be adopted as a child layout first.
    addChildLayout(middle);
    m_items[middleSlot] = middle;
    m_items[trailingSlot] = new QWidgetItem(trailing);
    addChildWidget(trailing);
}

void CenteredBar::setGap(int gap)
{
    if (gap == m_gap)
        return;
    m_gap = gap;
    invalidate();
}

// Pointers to the old middle's other widgets are dangling after this call, because they are
// deleted at once.
void CenteredBar::setMiddle(QWidget *middle)
{
    // A widget taken back from the middle's own layout leaves it quietly
    // (QLayout warns when it has to move a widget between layouts).
    if (QLayout *current = m_items[middleSlot] ? m_items[middleSlot]->layout() : nullptr) {
        const int index = current->indexOf(middle);
        // Deletes just the layout item; the widget survives, and replaceMiddle no longer finds it
        // among the old middle's widgets.
        if (index >= 0)
            delete current->takeAt(index);
    }
    if (m_items[middleSlot] && m_items[middleSlot]->widget() == middle)
        return;
    addChildWidget(middle);
    replaceMiddle(new QWidgetItem(middle));
}

void CenteredBar::setMiddle(QLayout *middle)
{
    addChildLayout(middle);
    replaceMiddle(middle);
}

namespace {

void collectWidgets(QLayoutItem *item, QList<QWidget *> &into)
{
    if (!item)
        return;
    if (QWidget *widget = item->widget())
        into.append(widget);
    if (QLayout *layout = item->layout()) {
        for (int i = 0; i < layout->count(); ++i)
            collectWidgets(layout->itemAt(i), into);
    }
}

} // namespace

void CenteredBar::replaceMiddle(QLayoutItem *item)
{
    // The slot holds the new item before the old one is taken apart, so the bar does not refer to
    // an item that is being deleted.
    QLayoutItem *old = std::exchange(m_items[middleSlot], item);
    if (old) {
        // The old middle's widgets belong to the bar's widget: they go with
        // it, except those the new middle keeps (a body now given an end).
        QList<QWidget *> kept;
        collectWidgets(item, kept);
        QList<QWidget *> leaving;
        // Both lists must be complete before any item is deleted, since the items are the only
        // route from a layout to its widgets.
        collectWidgets(old, leaving);
        if (QLayout *layout = old->layout()) {
            while (QLayoutItem *child = layout->takeAt(0))
                delete child;
        }
        delete old;
        for (QWidget *widget : leaving) {
            if (!kept.contains(widget))
                delete widget;
        }
    }
    invalidate();
}

// Both gaps count even if a slot is empty: widths 100, 120 and 60 with gap 10 ask for 300 plus
// margins.
QSize CenteredBar::sizeHint() const
{
    const QSize lead = naturalSize(m_items[leadingSlot]);
    const QSize middle = naturalSize(m_items[middleSlot]);
    const QSize trail = naturalSize(m_items[trailingSlot]);
    const QMargins m = contentsMargins();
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
    // Placement works from zero, so the margins are taken off first and the area's top left is
    // added back to each rectangle below.
    const CenteredBarPlacement p = placeCenteredBar(area.width(), naturalSize(m_items[leadingSlot]),
                                                    naturalSize(m_items[middleSlot]),
                                                    naturalSize(m_items[trailingSlot]), m_gap, direction,
                                                    area.height());
    const QRect *places[] = {&p.leading, &p.middle, &p.trailing};
    for (int slot = 0; slot < 3; ++slot) {
        if (m_items[slot])
            m_items[slot]->setGeometry(places[slot]->translated(area.topLeft()));
    }
}

} // namespace kestrovale
