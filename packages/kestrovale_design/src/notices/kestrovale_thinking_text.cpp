#include "kestrovale/design/notices/kestrovale_thinking_text.h"

#include "kestrovale/design/tokens/motion.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace kestrovale {

KestrovaleThinkingText::KestrovaleThinkingText(QString text, QFont font, QRgb baseColor, QRgb shineColor,
                                               QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_font(std::move(font)), m_base(baseColor),
      m_shine(shineColor)
{
    setObjectName(QStringLiteral("kestrovale-thinking"));
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setUpMotion();
    KestrovaleMotion::onReducedChanged(this, [this] { setUpMotion(); });
}

KestrovaleThinkingText::~KestrovaleThinkingText() = default;

void KestrovaleThinkingText::setUpMotion()
{
    if (KestrovaleMotion::reduced()) {
        delete std::exchange(m_sweep, nullptr);
    } else if (!m_sweep) {
        m_sweep = new QVariantAnimation(this);
        m_sweep->setStartValue(0.0);
        m_sweep->setEndValue(1.0);
        m_sweep->setDuration(1800);
        m_sweep->setLoopCount(-1);
        connect(m_sweep, &QVariantAnimation::valueChanged, this, [this] { update(); });
        m_sweep->start();
    }
    update();
}

void KestrovaleThinkingText::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void KestrovaleThinkingText::setSemanticsLabel(std::optional<QString> label)
{
    setAccessibleName(label.value_or(m_text));
}

QLinearGradient KestrovaleThinkingText::bandGradient(const QRectF &box, double sweepValue, bool rightToLeft,
                                                     QRgb base, QRgb shine)
{
    double x = sweepValue * 1.6 - 0.3;
    if (rightToLeft)
        x = 1.0 - x;
    QLinearGradient gradient(box.topLeft(), box.topRight());
    gradient.setColorAt(std::clamp(x - 0.25, 0.0, 1.0), QColor::fromRgba(base));
    gradient.setColorAt(std::clamp(x, 0.0, 1.0), QColor::fromRgba(shine));
    gradient.setColorAt(std::clamp(x + 0.25, 0.0, 1.0), QColor::fromRgba(base));
    return gradient;
}

QSize KestrovaleThinkingText::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 1, int(std::ceil(metrics.height())));
}

void KestrovaleThinkingText::paintEvent(QPaintEvent *)
{
    const QFontMetricsF metrics(m_font);
    const QString shown = metrics.elidedText(m_text, Qt::ElideRight, width());
    const Qt::Alignment align = Qt::AlignVCenter
        | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!m_sweep) {
        painter.setFont(m_font);
        painter.setPen(QColor::fromRgba(m_shine));
        painter.drawText(rect(), align, shown);
        return;
    }
    // White text, then the band painted into it only where the text is.
    const double ratio = devicePixelRatioF();
    QImage label((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    label.setDevicePixelRatio(ratio);
    label.fill(Qt::transparent);
    QPainter masked(&label);
    masked.setRenderHint(QPainter::TextAntialiasing);
    masked.setFont(m_font);
    masked.setPen(Qt::white);
    masked.drawText(rect(), align, shown);
    masked.setCompositionMode(QPainter::CompositionMode_SourceIn);
    masked.fillRect(rect(),
                    bandGradient(QRectF(rect()), m_sweep->currentValue().toDouble(),
                                 layoutDirection() == Qt::RightToLeft, m_base, m_shine));
    masked.end();
    painter.drawImage(QPointF(0, 0), label);
}

void KestrovaleThinkingText::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_onTap && rect().contains(event->position().toPoint()))
        m_onTap();
}

} // namespace kestrovale
