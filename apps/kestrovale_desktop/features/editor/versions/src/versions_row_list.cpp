/*
 * Shows a long list in a scroll area while keeping widgets only for the rows near the visible
 * part. The source tells how many rows there are, gives each a key and an estimated height, and
 * makes, fills and releases the widgets. Refreshing, scrolling, resizing and layout requests all
 * lead to layoutRows, which adds up the heights, sets the scroll bar in pixels, recycles widgets
 * that went out of range and fills and measures the rest. Measured heights replace the estimates
 * under the row's key, and the pass repeats when that moves the offsets.
 */
#include "kestrovale/editor_versions/versions_row_list.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace kestrovale {

namespace {

// A row with wrapped text has a height only for a given width, so that answer comes before the
// plain size hint.
int measured(QWidget *widget, int width)
{
    if (widget->hasHeightForWidth())
        return widget->heightForWidth(width);
    return widget->sizeHint().height();
}

} // namespace

VersionsRowList::VersionsRowList(Source source, QWidget *parent)
    : QAbstractScrollArea(parent), m_source(std::move(source))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
}

// Every pass fills the shown rows again, so changed data appears without the widgets being made
// anew.
void VersionsRowList::refresh()
{
    layoutRows();
}

void VersionsRowList::setFooter(QWidget *footer)
{
    if (m_footer == footer)
        return;
    // The old footer is only hidden: it stays a child of the viewport and is not deleted here.
    if (m_footer)
        m_footer->hide();
    m_footer = footer;
    if (footer)
        footer->setParent(viewport());
    layoutRows();
}

QWidget *VersionsRowList::rowWidget(qsizetype index) const
{
    return m_shown.value(index, nullptr);
}

// The order is that in which the widgets were made, not the order of the rows. Pooled widgets stay
// in m_made but are hidden, so they drop out.
QList<QWidget *> VersionsRowList::shownRows() const
{
    QList<QWidget *> rows;
    for (QWidget *widget : m_made)
        if (!widget->isHidden())
            rows.append(widget);
    return rows;
}

void VersionsRowList::scrollToRow(qsizetype index)
{
    // Rows measured on the way change the offsets: aim again until it holds.
    for (int pass = 0; pass < 6; ++pass) {
        layoutRows();
        if (index < 0 || index >= m_offsets.size())
            return;
        // The last rows cannot reach the top of the page. Without the limit the bar would never
        // equal the wanted value and all passes would be spent.
        const int wanted = std::min(m_offsets[index], verticalScrollBar()->maximum());
        if (verticalScrollBar()->value() == wanted)
            break;
        verticalScrollBar()->setValue(wanted);
    }
    layoutRows();
}

// Finds the last row that starts at or above y. With offsets 0, 40 and 100, y = 40 gives row 1 and
// y = 99 also row 1; a negative y gives row 0.
qsizetype VersionsRowList::rowAt(int y) const
{
    const auto at = std::upper_bound(m_offsets.begin(), m_offsets.end(), y);
    return std::max<qsizetype>(0, (at - m_offsets.begin()) - 1);
}

void VersionsRowList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutRows();
}

void VersionsRowList::scrollContentsBy(int, int)
{
    layoutRows();
}

bool VersionsRowList::viewportEvent(QEvent *event)
{
    // No layout manages the viewport's children, so Qt posts this event to the viewport when a row
    // or the footer changes its size hint.
    if (event->type() == QEvent::LayoutRequest) {
        layoutRows();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool VersionsRowList::eventFilter(QObject *watched, QEvent *event)
{
    // A row that grows or shrinks (a cell taking a line) is measured again.
    if (event->type() == QEvent::LayoutRequest && m_shown.values().contains(static_cast<QWidget *>(watched)))
        layoutRows();
    return QAbstractScrollArea::eventFilter(watched, event);
}

// Heights are stored by key, so a row keeps its measured height when its index changes. The
// estimate serves until the row has been placed once.
int VersionsRowList::heightOf(qsizetype index, int width) const
{
    return m_heights.value(m_source.key(index), m_source.estimate(index, width));
}

QWidget *VersionsRowList::take()
{
    if (!m_pool.isEmpty())
        return m_pool.takeLast();
    QWidget *widget = m_source.make(viewport());
    // The filter is installed once, when the widget is made, and stays on it through the pool.
    widget->installEventFilter(this);
    m_made.append(widget);
    return widget;
}

void VersionsRowList::layoutRows()
{
    // Laying out shows rows, whose measuring can ask for a layout again.
    if (m_laying) {
        // A nested call only leaves a note; the running pass sees it at its end and goes round
        // again.
        m_again = true;
        return;
    }
    m_laying = true;
    const int width = viewport()->width();
    // The limit ends the work even if heights keep changing from pass to pass.
    for (int pass = 0; pass < 4; ++pass) {
        m_again = false;
        const qsizetype count = m_source.count();
        m_offsets.resize(count);
        int total = 0;
        for (qsizetype i = 0; i < count; ++i) {
            m_offsets[i] = total;
            total += heightOf(i, width);
        }
        const int footerHeight = m_footer ? measured(m_footer, width) : 0;
        const int page = viewport()->height();
        QScrollBar *bar = verticalScrollBar();
        bar->setPageStep(page);
        // With rows of 1000 pixels in all, a footer of 50 and a page of 400, the bar ends at 650.
        // The new range can pull the value back, so the value is read only afterwards.
        bar->setRange(0, std::max(0, total + footerHeight - page));
        const int top = bar->value();

        const qsizetype first = count == 0 ? 0 : rowAt(top - margin);
        qsizetype last = first;
        while (last < count && m_offsets[last] < top + page + margin)
            ++last;

        // Rows out of range go back to the pool, unless one holds the focus.
        QHash<qsizetype, QWidget *> kept;
        for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
            QWidget *widget = it.value();
            const bool inRange = it.key() >= first && it.key() < last && it.key() < count;
            // Hiding the row being typed in would take the focus from its field.
            const bool focused = widget->isAncestorOf(QApplication::focusWidget());
            if (inRange || (focused && it.key() < count))
                kept.insert(it.key(), widget);
            else {
                widget->hide();
                if (m_source.release)
                    m_source.release(widget);
                m_pool.append(widget);
            }
        }
        m_shown = kept;
        bool changedHeight = false;
        const auto place = [&](qsizetype i) {
            QWidget *widget = m_shown.value(i, nullptr);
            if (!widget) {
                widget = take();
                m_shown.insert(i, widget);
            }
            // Filling comes before measuring, since the height depends on the content.
            m_source.fill(widget, i);
            const int height = measured(widget, width);
            const QString key = m_source.key(i);
            if (m_heights.value(key, -1) != height) {
                // Only a height other than the one the offsets were built with asks for another
                // pass. An estimate of 60 measured as 60 is just stored; measured as 84, it leaves
                // the rows below 24 pixels off.
                changedHeight = changedHeight || heightOf(i, width) != height;
                m_heights.insert(key, height);
            }
            widget->setGeometry(0, m_offsets[i] - top, width, height);
            widget->show();
        };
        for (qsizetype i = first; i < last; ++i)
            place(i);
        // A row kept for its focus alone is placed at its true offset too, outside the range. Its
        // key is already in m_shown, so nothing is inserted during this loop.
        for (auto it = m_shown.begin(); it != m_shown.end(); ++it)
            if (it.key() < first || it.key() >= last)
                place(it.key());
        if (m_footer) {
            m_footer->setGeometry(0, total - top, width, footerHeight);
            m_footer->show();
        }
        if (!changedHeight && !m_again)
            break;
    }
    m_laying = false;
}

} // namespace kestrovale
