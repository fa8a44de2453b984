#include "kestrovale/desk/components/end_aligned_wrap_layout.h"

#include <QWidget>

#include <algorithm>

namespace kestrovale {

EndAlignedWrapLayout::EndAlignedWrapLayout(int spacing, int runSpacing, QWidget *parent)
    : QLayout(parent), m_spacing(spacing), m_runSpacing(runSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

EndAlignedWrapLayout::~EndAlignedWrapLayout()
{
    qDeleteAll(m_items);
}

void EndAlignedWrapLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *EndAlignedWrapLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int EndAlignedWrapLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize EndAlignedWrapLayout::sizeHint() const
{
    // One row holding everything.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        const QSize size = item->sizeHint();
        width += size.width() + (width > 0 ? m_spacing : 0);
        height = std::max(height, size.height());
    }
    return {width, height};
}

QSize EndAlignedWrapLayout::minimumSize() const
{
    QSize widest;
    for (const QLayoutItem *item : m_items)
        widest = widest.expandedTo(item->minimumSize());
    return widest;
}

void EndAlignedWrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int EndAlignedWrapLayout::arrange(const QRect &rect, bool apply) const
{
    // Rows first, each as wide as it may be, then each row set at the end.
    QList<QList<QLayoutItem *>> rows;
    int rowWidth = 0;
    for (QLayoutItem *item : m_items) {
        const int width = std::min(item->sizeHint().width(), rect.width());
        if (!rows.isEmpty() && rowWidth + m_spacing + width <= rect.width()) {
            rows.last().append(item);
            rowWidth += m_spacing + width;
        } else {
            rows.append({item});
            rowWidth = width;
        }
    }
    const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int y = rect.top();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        int width = 0;
        int height = 0;
        for (const QLayoutItem *item : rows[r]) {
            width += std::min(item->sizeHint().width(), rect.width()) + (width > 0 ? m_spacing : 0);
            height = std::max(height, item->sizeHint().height());
        }
        if (apply) {
            int x = rightToLeft ? rect.left() + width : rect.right() + 1 - width;
            for (QLayoutItem *item : rows[r]) {
                const QSize size(std::min(item->sizeHint().width(), rect.width()), item->sizeHint().height());
                const int left = rightToLeft ? x - size.width() : x;
                item->setGeometry(QRect(QPoint(left, y + (height - size.height()) / 2), size));
                x += rightToLeft ? -(size.width() + m_spacing) : size.width() + m_spacing;
            }
        }
        y += height + (r + 1 < rows.size() ? m_runSpacing : 0);
    }
    return y - rect.top();
}

} // namespace kestrovale
