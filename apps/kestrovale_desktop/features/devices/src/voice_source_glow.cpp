#include "kestrovale/devices/voice_source_glow.h"

#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/desk/icons/desk_icon.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

QColor withOpacity(QRgb rgb, double opacity)
{
    QColor colour = QColor::fromRgba(rgb);
    colour.setAlphaF(float(opacity));
    return colour;
}

// `from` moved the share `t` of the way towards `to`, channel by channel.
QColor mixed(QColor from, QColor to, double t)
{
    const auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()), channel(from.alpha(), to.alpha()));
}

// The CSS ease-in-out: slow at both ends, so the glow lingers at its faintest
// and its fullest.
const QEasingCurve &easeInOut()
{
    static const QEasingCurve curve = cubicBezier(0.42, 0, 0.58, 1);
    return curve;
}

// A blurred shadow's standard deviation for its blur radius, as Flutter and
// the web draw box shadows.
double sigmaOf(double blurRadius)
{
    return blurRadius * 0.57735 + 0.5;
}

} // namespace

VoiceSourceGlowLook VoiceSourceGlowLook::at(double c)
{
    return {.fill = withOpacity(VoiceSourceGlow::orange, 0.18 + 0.12 * c),
            .shadow = withOpacity(VoiceSourceGlow::orange, 0.25 + 0.35 * c),
            .blurRadius = 8 + 10 * c,
            .icon = mixed(QColor::fromRgba(VoiceSourceGlow::orange), Qt::white, 0.35 * c)};
}

VoiceSourceGlow::VoiceSourceGlow(const QString &label, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("voice-source-glow"));
    setAccessibleName(label);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    m_icon = new DeskIcon(DeskIconSpec{.name = QStringLiteral("mic"), .size = iconSize}, this);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int corner = (width() - iconSize) / 2;
    m_icon->move(corner, corner);
    // Forth over shimmerMs and back over as long again, as one run that repeats.
    m_shimmer.setDuration(2 * shimmerMs);
    m_shimmer.setKeyValueAt(0, 0.0);
    m_shimmer.setKeyValueAt(0.5, 1.0);
    m_shimmer.setKeyValueAt(1, 0.0);
    m_shimmer.setLoopCount(-1);
    connect(&m_shimmer, &QVariantAnimation::valueChanged, this, [this] { applyLook(); });
    KestrovaleMotion::onReducedChanged(this, [this] { follow(); });
    follow();
}

double VoiceSourceGlow::strength() const
{
    return easeInOut().valueForProgress(m_shimmer.currentValue().toDouble());
}

void VoiceSourceGlow::follow()
{
    if (KestrovaleMotion::reduced()) {
        // Steady at its fullest: the end of the way forth.
        m_shimmer.stop();
        m_shimmer.setCurrentTime(shimmerMs);
    } else if (isVisible() && m_shimmer.state() != QAbstractAnimation::Running) {
        m_shimmer.start();
    }
    applyLook();
}

void VoiceSourceGlow::applyLook()
{
    m_icon->setColor(look().icon.rgba());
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
    // Nothing to shimmer for while unseen; the next show goes on from here.
    if (m_shimmer.state() == QAbstractAnimation::Running)
        m_shimmer.pause();
}

void VoiceSourceGlow::paintEvent(QPaintEvent *)
{
    const VoiceSourceGlowLook now = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre = QRectF(rect()).center();
    const double radius = diameter / 2.0;

    // The halo: the round blurred, its edge at half strength, faded out
    // before the widget's own edge so that nothing shows cut.
    const double sigma = sigmaOf(now.blurRadius);
    const double reach = std::min(radius + 3 * sigma, width() / 2.0);
    QRadialGradient halo(centre, reach);
    constexpr int stops = 12;
    for (int i = 0; i <= stops; ++i) {
        const double r = reach * i / stops;
        const double covered = 0.5 * std::erfc((r - radius) / (sigma * M_SQRT2));
        // The outer quarter eases the halo to nothing at `reach`.
        const double left = std::clamp((reach - r) / (reach / 4), 0.0, 1.0);
        const double edgeFade = left * left * (3 - 2 * left);
        QColor colour = now.shadow;
        colour.setAlphaF(float(now.shadow.alphaF() * covered * edgeFade));
        halo.setColorAt(double(i) / stops, colour);
    }
    painter.setBrush(halo);
    painter.drawEllipse(centre, reach, reach);

    painter.setBrush(now.fill);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace kestrovale
