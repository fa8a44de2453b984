#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace kestrovale {

/// A scrolling column of rows of which only those near the viewport exist
/// as widgets: a script can hold thousands of blocks. Rows are made for the
/// visible range plus a margin, given back to a pool beyond it and reused;
/// a row's height is measured once it has been made and estimated before.
/// A row that holds the keyboard focus stays while it is scrolled away, so
/// typing is not cut off. An optional footer widget follows the last row.
class VersionsRowList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    struct Source {
        std::function<qsizetype()> count;
        /// A row's identity: its measured height and its widget follow it.
        std::function<QString(qsizetype)> key;
        /// The height of a row not measured yet.
        std::function<int(qsizetype, int width)> estimate;
        std::function<QWidget *(QWidget *parent)> make;
        /// Shows row `index` in a widget `make` gave.
        std::function<void(QWidget *, qsizetype index)> fill;
        /// A row goes back to the pool: it should stop answering to its keys.
        std::function<void(QWidget *)> release;
    };

    /// The pixels made beyond each edge of the viewport.
    static constexpr int margin = 600;

    explicit VersionsRowList(Source source, QWidget *parent = nullptr);

    /// The rows may all have changed: refills the shown ones and lays out.
    void refresh();
    void setFooter(QWidget *footer);

    /// The widget of the row, or null while it is not made.
    QWidget *rowWidget(qsizetype index) const;
    /// Every row widget that exists, the pooled ones included.
    qsizetype madeCount() const { return m_made.size(); }
    QList<QWidget *> shownRows() const;
    void scrollToRow(qsizetype index);
    qsizetype rowAt(int y) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int heightOf(qsizetype index, int width) const;
    void layoutRows();
    QWidget *take();

    Source m_source;
    QList<QWidget *> m_made;
    QList<QWidget *> m_pool;
    QHash<qsizetype, QWidget *> m_shown;
    QHash<QString, int> m_heights;
    QList<int> m_offsets;
    QPointer<QWidget> m_footer;
    bool m_laying = false;
    bool m_again = false;
};

} // namespace kestrovale
