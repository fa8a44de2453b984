#include "kestrovale/desk/components/desk_toggle.h"

#include "kestrovale/design/controls/switch_painter.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPainter>

namespace kestrovale {

DeskToggle::DeskToggle(bool value, std::function<void(bool)> onChanged, bool compact, QWidget *parent)
    : DeskControl(parent), m_value(value), m_onChanged(std::move(onChanged)), m_compact(compact),
      m_knob(new Tween(this, switchMoveMs)), m_track(new ColorTween(this, switchMoveMs))
{
    m_knob->setTarget(value ? 1.0 : 0.0);
    setFixedSize(sizeHint());
    setActive(bool(m_onChanged), true);
}

QSize DeskToggle::sizeHint() const
{
    return m_compact ? QSize(38, 22) : QSize(44, 26);
}

QRgb DeskToggle::trackTarget() const
{
    return m_value ? switchOnTrack : desk(this).fill;
}

QRgb DeskToggle::currentTrack() const
{
    return m_track->value();
}

double DeskToggle::knobPosition() const
{
    return m_knob->value();
}

void DeskToggle::setValue(bool value)
{
    if (value == m_value)
        return;
    if (hasPalette())
        m_track->setTarget(trackTarget());
    m_value = value;
    m_knob->setTarget(value ? 1.0 : 0.0);
    if (hasPalette())
        m_track->setTarget(trackTarget());
    update();
}

void DeskToggle::setOnChanged(std::function<void(bool)> onChanged)
{
    m_onChanged = std::move(onChanged);
    setActive(bool(m_onChanged), true);
}

void DeskToggle::setCompact(bool compact)
{
    m_compact = compact;
    setFixedSize(sizeHint());
    update();
}

void DeskToggle::tapped(QPointF)
{
    if (m_onChanged) {
        const auto onChanged = m_onChanged;
        onChanged(!m_value);
    }
}

void DeskToggle::paintEvent(QPaintEvent *)
{
    m_track->setTarget(trackTarget());
    QPainter painter(this);
    paintSwitch(painter, QRectF(rect()), m_knob->value(), m_track->value());
}

} // namespace kestrovale
