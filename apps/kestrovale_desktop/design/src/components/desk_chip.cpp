#include "kestrovale/desk/components/desk_chip.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrovale {

namespace {

constexpr double chipHeight = 28;
constexpr double inset = 12;
constexpr double radius = 8;
constexpr double iconSize = 14;
constexpr double iconGap = 6;

} // namespace

DeskChip::DeskChip(QString label, bool selected, std::function<void()> onTap, std::optional<QString> icon,
                   QWidget *parent)
    : DeskControl(parent), m_label(std::move(label)), m_selected(selected), m_onTap(std::move(onTap)),
      m_icon(std::move(icon)), m_background(new ColorTween(this, 140))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont DeskChip::labelFont() const
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, 12.5);
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize DeskChip::sizeHint() const
{
    const double iconWidth = m_icon ? iconSize + iconGap : 0;
    const double width = 2 * inset + iconWidth + QFontMetricsF(labelFont()).horizontalAdvance(m_label);
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(chipHeight));
}

QRgb DeskChip::backgroundTarget() const
{
    const DeskColors &colors = desk(this);
    if (m_selected)
        return colors.accent;
    return isHovered() ? colors.hover : colors.fill2;
}

QRgb DeskChip::foreground() const
{
    return m_selected ? 0xFFFFFFFF : desk(this).text;
}

void DeskChip::interactionChanged()
{
    if (hasPalette())
        m_background->setTarget(backgroundTarget());
}

void DeskChip::tapped(QPointF)
{
    if (m_onTap) {
        const auto onTap = m_onTap;
        onTap();
    }
}

void DeskChip::paintEvent(QPaintEvent *)
{
    m_background->setTarget(backgroundTarget());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_background->value()));
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    const QColor ink = QColor::fromRgba(foreground());
    double x = inset;
    if (m_icon) {
        paintVectorIcon(painter, deskIconPath(*m_icon), QPointF(x, (height() - iconSize) / 2), iconSize, ink,
                        2.0, isFilledByDefault(*m_icon));
        x += iconSize + iconGap;
    }
    painter.setFont(labelFont());
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, width() - x - inset + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     m_label);
}

void DeskChip::setLabel(const QString &label)
{
    m_label = label;
    updateGeometry();
    update();
}

void DeskChip::setSelected(bool selected)
{
    m_selected = selected;
    interactionChanged();
    update();
}

void DeskChip::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
}

void DeskChip::setIcon(std::optional<QString> icon)
{
    m_icon = std::move(icon);
    updateGeometry();
    update();
}

} // namespace kestrovale
