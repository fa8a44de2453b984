#include "kestrovale/desk/components/desk_control.h"

#include "kestrovale/desk/components/hover_builder.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QMouseEvent>

namespace kestrovale {

DeskControl::DeskControl(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, false);
    m_hover = new HoverBuilder(this, Qt::PointingHandCursor, [this](bool hovered) {
        // Leaving clears the press too: a press dragged out is cancelled.
        if (!hovered)
            setPressed(false);
        interactionChanged();
    });
}

DeskControl::~DeskControl()
{
    // A control that goes under the pointer gets its last leave from
    // QWidget's destructor, when this part of it is gone already.
    removeEventFilter(m_hover);
}

bool DeskControl::isHovered() const
{
    return m_hover->hovered();
}

bool DeskControl::hasPalette() const
{
    return DeskThemeScope::of(this) != nullptr;
}

void DeskControl::setActive(bool active, bool keepClickCursor)
{
    m_active = active;
    m_hover->setCursor(active || keepClickCursor ? std::optional(Qt::PointingHandCursor) : std::nullopt);
    if (!active)
        setPressed(false);
    update();
}

void DeskControl::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    update();
    interactionChanged();
}

void DeskControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    event->accept();
    setPressed(true);
}

void DeskControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click of a double click is a tap of its own.
    mousePressEvent(event);
}

void DeskControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    const bool wasPressed = m_pressed;
    setPressed(false);
    if (wasPressed && m_active && rect().contains(event->position().toPoint()))
        tapped(event->position());
}

} // namespace kestrovale
