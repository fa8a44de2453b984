#pragma once

#include "kestrovale/prompter_screen/reading_controls/slotted_layout.h"

#include <QLayout>
#include <QRect>
#include <QSize>

namespace kestrovale {

/// Where `CenteredBar` puts its three children in a bar `width` wide.
struct CenteredBarPlacement {
    QRect leading;
    QRect middle;
    QRect trailing;
    int height = 0; ///< the highest child's
};

/// The bar's arithmetic: the groups at their natural widths (up to the bar's)
/// at the two ends, the leading group at the start edge; the middle at most
/// as wide as the room between the groups less `gap` each side, at the exact
/// centre of the bar while it fits there, else as near as the gaps allow.
/// Children are centred vertically in `height` (0: the highest child's).
CenteredBarPlacement placeCenteredBar(int width, QSize leading, QSize middle, QSize trailing, int gap,
                                      Qt::LayoutDirection direction, int height = 0);

/// A bar of three children, in this order: the leading group, the middle and
/// the trailing group. The middle keeps to the bar's centre, never closer than
/// `gap` to a group, and shrinks to the room left between them. Follows the
/// direction of the widget it lays out (right to left: leading on the right).
/// The middle may be a widget or a layout (a `HangingEnd`).
class CenteredBar : public SlottedLayout<3>
{
public:
    static constexpr int defaultGap = 8;

    CenteredBar(QWidget *leading, QWidget *middle, QWidget *trailing, int gap = defaultGap,
                QWidget *parent = nullptr);
    CenteredBar(QWidget *leading, QLayout *middle, QWidget *trailing, int gap = defaultGap,
                QWidget *parent = nullptr);

    int gap() const { return m_gap; }
    void setGap(int gap);
    /// Replaces the middle; the old one's widgets are deleted, except those
    /// the new middle holds (the body of a new `HangingEnd`).
    void setMiddle(QWidget *middle);
    void setMiddle(QLayout *middle);
    QLayoutItem *middleItem() const { return m_items[1]; }

    // QLayout
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;

private:
    void replaceMiddle(QLayoutItem *item);

    int m_gap;
};

} // namespace kestrovale
