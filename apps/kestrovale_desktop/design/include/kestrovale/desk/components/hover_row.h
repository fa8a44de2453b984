#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QMargins>
#include <QRgb>

#include <functional>
#include <optional>

class QPainter;

namespace kestrovale {

class ColorTween;
struct DeskColors;

/// The mark over a selected row: a 3-pixel accent side on the start edge (left
/// in left-to-right text), following the row's corners.
struct DeskSelectionEdge {
    QRgb color = 0;
    double width = 3;
    double radius = 0;

    friend bool operator==(const DeskSelectionEdge &, const DeskSelectionEdge &) = default;
};

/// The edge for a row, or none when it is not selected (the row shows unchanged).
std::optional<DeskSelectionEdge> deskSelectionEdge(const DeskColors &colors, bool selected, double radius);

/// Paints `edge` over the row `box` on its start side for `direction`.
void paintDeskSelectionEdge(QPainter &painter, const QRectF &box, const DeskSelectionEdge &edge,
                            Qt::LayoutDirection direction);

struct HoverRowOptions {
    std::function<void()> onTap;
    bool selected = false;
    int height = 36;
    double radius = 8;
    QMargins insets = QMargins(10, 0, 10, 0);
};

/// A selectable list row: `child` inside `insets` on a box of `height` with
/// rounded corners, in the `selected` wash when selected, the hover wash while
/// hovered (over 140 ms), with the selection edge over it. The whole row takes
/// taps and runs `onTap`; controls inside it keep their own.
class HoverRow : public DeskControl
{
    Q_OBJECT

public:
    explicit HoverRow(QWidget *child, HoverRowOptions options = {}, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    bool selected() const { return m_options.selected; }
    void setSelected(bool selected);
    void setOnTap(std::function<void()> onTap);

    QRgb backgroundTarget() const;
    ColorTween *backgroundTween() const { return m_background; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override;

private:
    QWidget *m_child;
    QWidget *m_edge;
    HoverRowOptions m_options;
    ColorTween *m_background;
};

} // namespace kestrovale
