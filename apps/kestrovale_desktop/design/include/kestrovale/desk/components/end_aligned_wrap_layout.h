#pragma once

#include <QLayout>
#include <QList>

namespace kestrovale {

/// Lays its widgets out in a row aligned to the end, `spacing` apart, and
/// wraps onto further rows `runSpacing` apart when the width runs out: the
/// buttons of a dialog whose labels may be long in some languages.
class EndAlignedWrapLayout final : public QLayout
{
public:
    EndAlignedWrapLayout(int spacing, int runSpacing, QWidget *parent = nullptr);
    ~EndAlignedWrapLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    /// Places the items in `rect` (only measures when `apply` is false); the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
    int m_runSpacing;
};

} // namespace kestrovale
