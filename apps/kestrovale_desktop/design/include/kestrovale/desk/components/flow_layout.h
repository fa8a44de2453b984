#pragma once

#include <QLayout>
#include <QList>

#include <functional>

namespace kestrovale {

/// A layout that places its items left to right at their size hints and
/// wraps onto a new line where the width ends, with one spacing between
/// items and, unless told otherwise, the same between lines.
///
/// Given an item width, every item takes the width it gives for the line's
/// width (and keeps the height of its size hint): a grid of equal cards
/// whose column count follows the width. Heights for other widths are
/// measured the same way, so a scroll area above gets them right.
class FlowLayout : public QLayout
{
public:
    /// The width of every item on a line of the given width.
    using ItemWidth = std::function<int(int lineWidth)>;

    explicit FlowLayout(QWidget *parent, int spacing);
    ~FlowLayout() override;

    /// The gap between lines (the item spacing until set).
    void setLineSpacing(int spacing);
    void setItemWidth(ItemWidth itemWidth);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int place(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
    int m_lineSpacing;
    ItemWidth m_itemWidth;
};

} // namespace kestrovale
