#include "kestrovale/desk/components/desk_icon_button.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPainter>

#include <cmath>

namespace kestrovale {

DeskIconButton::DeskIconButton(QString icon, std::function<void()> onPressed, DeskIconButtonOptions options,
                               QWidget *parent)
    : DeskControl(parent), m_icon(std::move(icon)), m_onPressed(std::move(onPressed)),
      m_options(std::move(options)), m_background(new ColorTween(this, 140))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_options.tooltip)
        m_tooltip = DeskTooltip::attach(this, *m_options.tooltip);
    restyle();
}

QRgb DeskIconButton::iconColor() const
{
    const DeskColors &colors = desk(this);
    if (m_options.danger)
        return dangerColor;
    if (m_options.accented || m_options.on)
        return colors.accent;
    return m_options.color.value_or(colors.text);
}

QRgb DeskIconButton::backgroundTarget() const
{
    const DeskColors &colors = desk(this);
    if (m_options.on)
        return withOpacity(colors.accent, 0.15);
    if (isHovered() && !m_options.disabled)
        return colors.hover;
    return 0x00000000;
}

QSize DeskIconButton::sizeHint() const
{
    const int edge = static_cast<int>(std::ceil(m_options.boxSize));
    return {edge, edge};
}

void DeskIconButton::restyle()
{
    setActive(!m_options.disabled);
    setFixedSize(sizeHint());
    if (hasPalette())
        m_background->setTarget(backgroundTarget());
    update();
}

void DeskIconButton::interactionChanged()
{
    if (hasPalette())
        m_background->setTarget(backgroundTarget());
}

void DeskIconButton::tapped(QPointF)
{
    if (!m_options.disabled && m_onPressed) {
        const auto onPressed = m_onPressed;
        onPressed();
    }
}

void DeskIconButton::paintEvent(QPaintEvent *)
{
    m_background->setTarget(backgroundTarget());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, m_options.boxSize, m_options.boxSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_background->value()));
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    if (m_options.disabled)
        painter.setOpacity(disabledOpacity);
    const double size = m_options.iconSize;
    const QPointF topLeft((box.width() - size) / 2.0, (box.height() - size) / 2.0);
    paintVectorIcon(painter, deskIconPath(m_icon), topLeft, size, QColor::fromRgba(iconColor()),
                    iconGridStroke, isFilledByDefault(m_icon));
}

void DeskIconButton::setIcon(const QString &icon)
{
    m_icon = icon;
    update();
}

void DeskIconButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
}

void DeskIconButton::setOn(bool on)
{
    m_options.on = on;
    restyle();
}

void DeskIconButton::setTooltip(std::optional<QString> tooltip)
{
    m_options.tooltip = tooltip;
    if (m_tooltip)
        m_tooltip->setMessage(tooltip.value_or(QString()));
    else if (tooltip)
        m_tooltip = DeskTooltip::attach(this, *tooltip);
}

void DeskIconButton::setDanger(bool danger)
{
    m_options.danger = danger;
    update();
}

void DeskIconButton::setAccented(bool accented)
{
    m_options.accented = accented;
    update();
}

void DeskIconButton::setDisabledState(bool disabled)
{
    m_options.disabled = disabled;
    restyle();
}

void DeskIconButton::setColor(std::optional<QRgb> color)
{
    m_options.color = color;
    update();
}

} // namespace kestrovale
