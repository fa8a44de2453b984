#include "picker_parts.h"

#include "kestrovale/design/tokens/motion.h"

#include <QPainter>

namespace kestrovale {

PickerSpinner::PickerSpinner(QRgb color, int size, QWidget *parent) : QWidget(parent), m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(size, size);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(turnMs);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void PickerSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!KestrovaleMotion::reduced())
        m_turn.start();
}

void PickerSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn.stop();
}

void PickerSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr double stroke = 2;
    const double inset = stroke / 2 + 0.5;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QColor faint = QColor::fromRgba(m_color);
    faint.setAlphaF(faint.alphaF() * 0.25);
    painter.setPen(QPen(faint, stroke));
    painter.drawEllipse(ring);
    QPen arc(QColor::fromRgba(m_color), stroke);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    const int start = int((90.0 - m_turn.currentValue().toDouble()) * 16);
    painter.drawArc(ring, start, -90 * 16);
}

PickerTitleLine::PickerTitleLine(QString text, QRgb color, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_color(color)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(m_text);
}

QSize PickerTitleLine::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
}

QSize PickerTitleLine::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void PickerTitleLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor::fromRgba(m_color));
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), int(Qt::AlignVCenter | Qt::AlignLeading) | Qt::TextSingleLine, shown);
}

} // namespace kestrovale
