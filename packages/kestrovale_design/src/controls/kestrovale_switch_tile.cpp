#include "kestrovale/design/controls/kestrovale_switch_tile.h"

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/controls/help_label.h"
#include "kestrovale/design/controls/switch_painter.h"
#include "kestrovale/design/controls/wrapping_text.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/design/tokens/tween.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace kestrovale {

KestrovaleSwitch::KestrovaleSwitch(bool value, QWidget *parent)
    : QWidget(parent), m_value(value), m_knob(new Tween(this, switchMoveMs)),
      m_track(new ColorTween(this, switchMoveMs))
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    m_knob->setTarget(value ? 1.0 : 0.0);
}

QRgb KestrovaleSwitch::trackFor(bool value) const
{
    if (value)
        return switchOnTrack;
    return KestrovaleThemeScope::of(this) ? KestrovaleColors::of(this).fill : KestrovaleColors::light().fill;
}

void KestrovaleSwitch::setValue(bool value)
{
    if (value == m_value)
        return;
    m_track->setTarget(trackFor(m_value));
    m_value = value;
    m_knob->setTarget(value ? 1.0 : 0.0);
    m_track->setTarget(trackFor(value));
}

void KestrovaleSwitch::paintEvent(QPaintEvent *)
{
    // Settled, the track reads the theme now (a theme change reaches it);
    // moving, it shows the tween's colour.
    const QRgb track = m_track->isRunning() ? m_track->value() : trackFor(m_value);
    QPainter painter(this);
    paintSwitch(painter, QRectF(rect()), m_knob->value(), track);
}

KestrovaleSwitchTile::KestrovaleSwitchTile(QString title, bool value, std::function<void(bool)> onChanged,
                                           QMargins contentPadding, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged))
{
    setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(contentPadding);
    row->setSpacing(16);
    QFont font = QApplication::font();
    setLogicalPixelSize(font, 15);
    m_title = new WrappingText(title, font, std::nullopt);
    m_title->setColorSource([](const QWidget *at) { return KestrovaleColors::of(at).label; });
    const double lineHeight = 15 * textScaleRatio() * 1.2;
    row->addWidget(new KestrovaleHelpLabel(nullptr, m_title, false, lineHeight), 1, Qt::AlignVCenter);
    m_switch = new KestrovaleSwitch(value, this);
    m_switch->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_switch);
    setMinimumHeight(48);
    setOnChanged(m_onChanged);
}

bool KestrovaleSwitchTile::value() const
{
    return m_switch->value();
}

void KestrovaleSwitchTile::setValue(bool value)
{
    m_switch->setValue(value);
}

void KestrovaleSwitchTile::setOnChanged(std::function<void(bool)> onChanged)
{
    m_onChanged = std::move(onChanged);
    if (m_onChanged)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void KestrovaleSwitchTile::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void KestrovaleSwitchTile::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap && m_onChanged)
        m_onChanged(!value());
}

} // namespace kestrovale
