#include "kestrovale/devices/voice_source_glow.h"

#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/desk/icons/desk_icon.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace kestrovale {

VoiceSourceGlow::VoiceSourceGlow(const QString &label, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("voice-source-glow"));
    setAccessibleName(label);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(diameter, diameter);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new DeskIcon(DeskIconSpec{.name = QStringLiteral("mic"), .size = 20, .color = 0xFF000000},
                                this),
                   0, Qt::AlignCenter);
    m_pulse.setStartValue(0.0);
    m_pulse.setEndValue(1.0);
    m_pulse.setDuration(pulseMs);
    m_pulse.setLoopCount(-1);
    connect(&m_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
    KestrovaleMotion::onReducedChanged(this, [this] { follow(); });
}

double VoiceSourceGlow::pulse() const
{
    if (KestrovaleMotion::reduced() || m_pulse.state() != QAbstractAnimation::Running)
        return 0;
    // Up and down once per period.
    const double t = m_pulse.currentValue().toDouble();
    return 0.5 - 0.5 * std::cos(2 * M_PI * t);
}

void VoiceSourceGlow::follow()
{
    if (isVisible() && !KestrovaleMotion::reduced())
        m_pulse.start();
    else
        m_pulse.stop();
    update();
}

void VoiceSourceGlow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    follow();
}

void VoiceSourceGlow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_pulse.stop();
}

void VoiceSourceGlow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF box = rect();
    // The halo breathes inside the badge's own square, so it never spills.
    QColor halo = QColor::fromRgba(amber);
    halo.setAlphaF(0.18 + 0.22 * pulse());
    painter.setBrush(halo);
    painter.drawEllipse(box);
    const double inset = 5 - 2 * pulse();
    painter.setBrush(QColor::fromRgba(amber));
    painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
}

} // namespace kestrovale
