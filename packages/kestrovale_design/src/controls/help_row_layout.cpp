#include "kestrovale/design/controls/help_row_layout.h"

#include "kestrovale/design/controls/wrapping_text.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrovale {

namespace {

/// An item's size when it may be at most `maxWidth` wide: its preferred width
/// capped, its height for that width.
QSizeF laidOut(const QLayoutItem *item, double maxWidth, double minWidth = 0.0)
{
    if (!item || item->isEmpty())
        return {};
    const QSize hint = item->sizeHint();
    double width = std::max(minWidth, std::min<double>(hint.width(), maxWidth));
    width = std::max(0.0, width);
    const double height = item->hasHeightForWidth()
        ? item->heightForWidth(static_cast<int>(std::floor(width)))
        : hint.height();
    return {width, height};
}

int heightFor(const QLayoutItem *item, int width)
{
    if (!item || item->isEmpty())
        return 0;
    return item->hasHeightForWidth() ? item->heightForWidth(std::max(0, width))
                                     : item->minimumSize().height();
}

} // namespace

HelpRowLayout::HelpRowLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

HelpRowLayout::~HelpRowLayout()
{
    for (QLayoutItem *&item : m_items) {
        delete item;
        item = nullptr;
    }
}

void HelpRowLayout::addWidget(QWidget *widget)
{
    QLayout::addWidget(widget);
}

void HelpRowLayout::addItem(QLayoutItem *item)
{
    for (QLayoutItem *&slot : m_items)
        if (!slot) {
            slot = item;
            return;
        }
    qWarning("HelpRowLayout holds a glyph and a label only");
    delete item;
}

QLayoutItem *HelpRowLayout::itemAt(int index) const
{
    return index >= 0 && index < 2 ? m_items[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem *HelpRowLayout::takeAt(int index)
{
    if (index < 0 || index >= 2 || !m_items[static_cast<size_t>(index)])
        return nullptr;
    QLayoutItem *item = m_items[static_cast<size_t>(index)];
    m_items[static_cast<size_t>(index)] = nullptr;
    if (index == 0) {
        m_items[0] = m_items[1];
        m_items[1] = nullptr;
    }
    return item;
}

int HelpRowLayout::count() const
{
    return (m_items[0] ? 1 : 0) + (m_items[1] ? 1 : 0);
}

void HelpRowLayout::setExpand(bool expand)
{
    if (expand != m_expand) {
        m_expand = expand;
        invalidate();
    }
}

void HelpRowLayout::setTopAligned(bool topAligned)
{
    if (topAligned != m_topAligned) {
        m_topAligned = topAligned;
        invalidate();
    }
}

void HelpRowLayout::setDirection(Qt::LayoutDirection direction)
{
    if (direction != m_direction) {
        m_direction = direction;
        invalidate();
    }
}

void HelpRowLayout::setGlyphPush(double push)
{
    if (push != m_glyphPush) {
        m_glyphPush = push;
        invalidate();
    }
}

HelpRowLayout::Arrangement HelpRowLayout::arrange(double width) const
{
    const bool finite = std::isfinite(width);
    const bool rtl = m_direction == Qt::RightToLeft;
    Arrangement result;
    QSizeF g = laidOut(glyph(), width);
    g.setHeight(g.height() + m_glyphPush);
    const double room = width - g.width() - gap;
    if (room >= 0 || std::isnan(room)) {
        const QSizeF l = laidOut(label(), room, m_expand && finite ? room : 0.0);
        double rowWidth = m_expand && finite ? width : g.width() + gap + l.width();
        rowWidth = std::min(rowWidth, width);
        const double rowHeight = std::max(g.height(), l.height());
        const double glyphX = rtl ? rowWidth - g.width() : 0.0;
        const double labelX = rtl ? rowWidth - g.width() - gap - l.width() : g.width() + gap;
        const double glyphY = m_topAligned ? 0.0 : (rowHeight - g.height()) / 2.0;
        const double labelY = m_topAligned ? 0.0 : (rowHeight - l.height()) / 2.0;
        result.size = QSizeF(rowWidth, rowHeight);
        result.glyph = QRectF(glyphX, glyphY, g.width(), g.height());
        result.label = QRectF(labelX, labelY, l.width(), l.height());
        return result;
    }
    const QSizeF l = laidOut(label(), width);
    double rowWidth = m_expand ? width : std::max(g.width(), l.width());
    rowWidth = std::min(rowWidth, width);
    result.stacked = true;
    result.size = QSizeF(rowWidth, g.height() + l.height());
    result.glyph = QRectF(rtl ? rowWidth - g.width() : 0.0, 0.0, g.width(), g.height());
    result.label = QRectF(rtl ? rowWidth - l.width() : 0.0, g.height(), l.width(), l.height());
    return result;
}

void HelpRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const Arrangement arrangement = arrange(rect.width());
    const QPointF origin = rect.topLeft();
    if (glyph()) {
        QRectF box = arrangement.glyph.translated(origin);
        box.setTop(box.top() + m_glyphPush);
        glyph()->setGeometry(box.toRect());
    }
    if (label())
        label()->setGeometry(arrangement.label.translated(origin).toRect());
}

QSize HelpRowLayout::sizeHint() const
{
    const Arrangement arrangement = arrange(std::numeric_limits<double>::infinity());
    return QSize(static_cast<int>(std::ceil(arrangement.size.width())),
                 static_cast<int>(std::ceil(arrangement.size.height())));
}

QSize HelpRowLayout::minimumSize() const
{
    const int glyphWidth = glyph() ? glyph()->minimumSize().width() : 0;
    const int labelWidth = label() ? label()->minimumSize().width() : 0;
    return QSize(glyphWidth + static_cast<int>(gap) + labelWidth, heightForWidth(glyphWidth + labelWidth));
}

QSize HelpRowLayout::maximumSize() const
{
    return QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX);
}

Qt::Orientations HelpRowLayout::expandingDirections() const
{
    return m_expand ? Qt::Horizontal : Qt::Orientations();
}

int HelpRowLayout::heightForWidth(int width) const
{
    // The glyph keeps its full width; the label gets what is left beside it,
    // or the whole width under it.
    const int glyphWidth = glyph() ? glyph()->sizeHint().width() : 0;
    const int push = static_cast<int>(std::ceil(m_glyphPush));
    const int room = width - glyphWidth - static_cast<int>(gap);
    if (room < 0)
        return heightFor(glyph(), width) + push + heightFor(label(), width);
    return std::max(heightFor(glyph(), glyphWidth) + push, heightFor(label(), room));
}

int HelpRowLayout::firstBaseline() const
{
    int best = -1;
    for (QLayoutItem *item : m_items) {
        auto *text = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        if (!text)
            continue;
        auto *wrapping = dynamic_cast<WrappingText *>(text);
        const int baseline = text->geometry().top() - geometry().top()
            + (wrapping ? wrapping->firstBaseline() : text->fontMetrics().ascent());
        best = best < 0 ? baseline : std::min(best, baseline);
    }
    return best;
}

} // namespace kestrovale
