#include "kestrovale/design/controls/pressable.h"

#include "kestrovale/design/painting/scale_opacity_effect.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/tween.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace kestrovale {

Pressable::Pressable(QWidget *child, std::function<void()> onTap, double pressedScale, QWidget *parent)
    : QWidget(parent), m_child(child), m_onTap(std::move(onTap)), m_pressedScale(pressedScale),
      m_scale(new Tween(this, scaleMs, easeOutCurve()))
{
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_scale->setTarget(1.0);
    connect(m_scale->animation(), &QVariantAnimation::valueChanged, this, [this] { applyScale(); });
    connect(m_scale->animation(), &QAbstractAnimation::finished, this, [this] { applyScale(); });
}

void Pressable::applyScale()
{
    const double scale = m_scale->value();
    // At rest the widget draws directly, not through a picture of itself.
    if (scale == 1.0) {
        if (graphicsEffect())
            setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = dynamic_cast<ScaleOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new ScaleOpacityEffect;
        setGraphicsEffect(effect);
    }
    effect->setScale(scale);
}

double Pressable::currentScale() const
{
    return m_scale->value();
}

void Pressable::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    m_scale->setTarget(pressed ? m_pressedScale : 1.0);
    applyScale();
}

void Pressable::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setPressed(true);
    event->accept();
}

void Pressable::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    setPressed(false);
    event->accept();
    if (rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

} // namespace kestrovale
