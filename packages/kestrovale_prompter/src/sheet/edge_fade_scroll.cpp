#include "kestrovale/prompter/sheet/edge_fade_scroll.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QWheelEvent>

#include <algorithm>

namespace kestrovale {

EdgeFadeScroll::EdgeFadeScroll(QWidget *row, QMargins insets, QWidget *parent)
    : QWidget(parent), m_viewport(new QWidget(this)), m_row(row), m_insets(insets),
      m_effect(new QGraphicsOpacityEffect(m_viewport))
{
    m_row->setParent(m_viewport);
    // A row that asks for another size posts its layout request to its parent.
    m_viewport->installEventFilter(this);
    m_effect->setOpacity(1.0);
    m_effect->setEnabled(false);
    m_viewport->setGraphicsEffect(m_effect);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layOutRow();
    measure(true);
}

QSize EdgeFadeScroll::sizeHint() const
{
    const QSize row = m_row->sizeHint();
    return {row.width() + m_insets.left() + m_insets.right(),
            row.height() + m_insets.top() + m_insets.bottom()};
}

QSize EdgeFadeScroll::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

double EdgeFadeScroll::maxScrollOffset() const
{
    const int content = m_row->sizeHint().width() + m_insets.left() + m_insets.right();
    return std::max(0, content - width());
}

void EdgeFadeScroll::setScrollOffset(double offset)
{
    const double clamped = std::clamp(offset, 0.0, maxScrollOffset());
    m_offset = clamped;
    layOutRow();
    measure();
}

void EdgeFadeScroll::layOutRow()
{
    m_viewport->setGeometry(rect());
    const QSize row = m_row->sizeHint();
    const int x = layoutDirection() == Qt::RightToLeft
        ? width() - m_insets.right() - row.width() + int(std::lround(m_offset))
        : m_insets.left() - int(std::lround(m_offset));
    m_row->setGeometry(x, m_insets.top(), row.width(), row.height());
}

void EdgeFadeScroll::measure(bool force)
{
    const double max = maxScrollOffset();
    m_offset = std::clamp(m_offset, 0.0, max);
    const bool before = m_offset > 0.5;
    const bool after = m_offset < max - 0.5;
    if (!force && before == m_before && after == m_after)
        return;
    m_before = before;
    m_after = after;
    rebuildMask();
}

QBrush EdgeFadeScroll::mask() const
{
    return m_effect->isEnabled() ? m_effect->opacityMask() : QBrush();
}

void EdgeFadeScroll::rebuildMask()
{
    ++m_rebuilds;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const bool fadeLeft = rtl ? m_after : m_before;
    const bool fadeRight = rtl ? m_before : m_after;
    if ((!fadeLeft && !fadeRight) || width() <= 0) {
        m_effect->setEnabled(false);
        return;
    }
    const double w = width();
    const double stop = std::min(fadeWidth, w / 2) / w;
    QLinearGradient gradient(0, 0, w, 0);
    gradient.setColorAt(0, fadeLeft ? Qt::transparent : Qt::black);
    gradient.setColorAt(stop, Qt::black);
    gradient.setColorAt(1 - stop, Qt::black);
    gradient.setColorAt(1, fadeRight ? Qt::transparent : Qt::black);
    m_effect->setOpacityMask(QBrush(gradient));
    m_effect->setEnabled(true);
}

void EdgeFadeScroll::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutRow();
    // The gradient is laid out in pixels of the width, so a new width needs a new one.
    measure(true);
}

void EdgeFadeScroll::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 4 : event->pixelDelta();
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    if (step == 0 || maxScrollOffset() <= 0) {
        event->ignore();
        return;
    }
    setScrollOffset(m_offset - step);
    event->accept();
}

bool EdgeFadeScroll::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::LayoutRequest) {
        // The row grew or shrank: the extent changed, and so may the flags.
        layOutRow();
        measure();
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

void EdgeFadeScroll::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        layOutRow();
        measure(true);
    }
}

} // namespace kestrovale
