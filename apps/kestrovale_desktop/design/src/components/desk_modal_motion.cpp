#include "kestrovale/desk/components/desk_modal_motion.h"

#include "kestrovale/design/painting/scale_opacity_effect.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/tween.h"

#include <QWidget>

namespace kestrovale {

DeskModalMotion::DeskModalMotion(QWidget *owner, std::function<void()> onStep)
    : QObject(owner), m_onStep(std::move(onStep)),
      m_tween(new Tween(owner, transitionMs, settleCurve(), this))
{
    m_tween->jumpTo(0.0);
    connect(m_tween->animation(), &QVariantAnimation::valueChanged, this, [this] { step(); });
    connect(m_tween->animation(), &QAbstractAnimation::finished, this, [this] {
        step();
        arrived();
    });
}

void DeskModalMotion::setWidget(QWidget *widget)
{
    m_widget = widget;
    step();
}

void DeskModalMotion::enter()
{
    if (m_leaving)
        return;
    m_tween->jumpTo(0.0);
    m_tween->setTarget(1.0);
    step();
}

void DeskModalMotion::leave(std::function<void()> gone)
{
    if (m_leaving)
        return;
    m_leaving = true;
    m_gone = std::move(gone);
    m_tween->setTarget(0.0);
    step();
    if (!m_tween->isRunning())
        arrived();
}

double DeskModalMotion::value() const
{
    return m_tween->value();
}

void DeskModalMotion::step()
{
    const double t = m_tween->value();
    if (m_widget) {
        if (t >= 1.0 && !m_leaving) {
            if (m_widget->graphicsEffect())
                m_widget->setGraphicsEffect(nullptr);
        } else {
            auto *effect = dynamic_cast<ScaleOpacityEffect *>(m_widget->graphicsEffect());
            if (!effect) {
                effect = new ScaleOpacityEffect;
                m_widget->setGraphicsEffect(effect);
            }
            effect->setOpacity(t);
            effect->setScale(enteringScale + (1.0 - enteringScale) * t);
        }
    }
    if (m_onStep)
        m_onStep();
}

void DeskModalMotion::arrived()
{
    if (!m_leaving || !m_gone)
        return;
    const auto gone = std::move(m_gone);
    m_gone = {};
    gone();
}

} // namespace kestrovale
