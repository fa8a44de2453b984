#include "kestrovale/desk/components/hover_row.h"

#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kestrovale {

namespace {

/// Draws the selection edge over the row's content.
class EdgeOverlay : public QWidget
{
public:
    EdgeOverlay(HoverRow *row, const double *radius) : QWidget(row), m_row(row), m_radius(radius)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto edge = deskSelectionEdge(desk(this), m_row->selected(), *m_radius);
        if (!edge)
            return;
        QPainter painter(this);
        paintDeskSelectionEdge(painter, QRectF(rect()), *edge, layoutDirection());
    }

private:
    HoverRow *m_row;
    const double *m_radius;
};

} // namespace

std::optional<DeskSelectionEdge> deskSelectionEdge(const DeskColors &colors, bool selected, double radius)
{
    if (!selected)
        return std::nullopt;
    return DeskSelectionEdge{.color = colors.accent, .width = 3, .radius = radius};
}

void paintDeskSelectionEdge(QPainter &painter, const QRectF &box, const DeskSelectionEdge &edge,
                            Qt::LayoutDirection direction)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(box, edge.radius, edge.radius);
    painter.setClipPath(rounded);
    const QRectF side = direction == Qt::RightToLeft
        ? QRectF(box.right() - edge.width, box.top(), edge.width, box.height())
        : QRectF(box.left(), box.top(), edge.width, box.height());
    painter.fillRect(side, QColor::fromRgba(edge.color));
    painter.restore();
}

HoverRow::HoverRow(QWidget *child, HoverRowOptions options, QWidget *parent)
    : DeskControl(parent), m_child(child), m_options(std::move(options)),
      m_background(new ColorTween(this, 140))
{
    setFixedHeight(m_options.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(m_options.insets);
    row->setSpacing(0);
    if (child)
        row->addWidget(child);
    m_edge = new EdgeOverlay(this, &m_options.radius);
    m_edge->raise();
}

QRgb HoverRow::backgroundTarget() const
{
    const DeskColors &colors = desk(this);
    if (m_options.selected)
        return colors.selected;
    return isHovered() ? colors.hover : (colors.hover & 0x00FFFFFF);
}

void HoverRow::setSelected(bool selected)
{
    m_options.selected = selected;
    interactionChanged();
    update();
    m_edge->update();
}

void HoverRow::setOnTap(std::function<void()> onTap)
{
    m_options.onTap = std::move(onTap);
}

void HoverRow::interactionChanged()
{
    if (hasPalette())
        m_background->setTarget(backgroundTarget());
}

void HoverRow::tapped(QPointF)
{
    if (m_options.onTap) {
        const auto onTap = m_options.onTap;
        onTap();
    }
}

void HoverRow::resizeEvent(QResizeEvent *event)
{
    DeskControl::resizeEvent(event);
    m_edge->setGeometry(rect());
    m_edge->raise();
}

void HoverRow::paintEvent(QPaintEvent *)
{
    m_background->setTarget(backgroundTarget());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_background->value()));
    painter.drawRoundedRect(QRectF(rect()), m_options.radius, m_options.radius);
}

} // namespace kestrovale
