#include "kestrovale/design/controls/wrapping_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace kestrovale {

WrappingText::WrappingText(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeading | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setContentsMargins(0, 0, 0, 0);
}

WrappingText::WrappingText(const QString &text, const QFont &font, std::optional<QRgb> color, QWidget *parent)
    : WrappingText(text, parent)
{
    setFont(font);
    setColor(color);
}

void WrappingText::setColor(std::optional<QRgb> color)
{
    m_color = color;
    update();
}

void WrappingText::setColorSource(ColorSource source)
{
    m_source = std::move(source);
    update();
}

QRgb WrappingText::effectiveColor() const
{
    if (m_color)
        return *m_color;
    if (m_source)
        return m_source(this);
    return palette().color(QPalette::WindowText).rgba();
}

void WrappingText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(QColor::fromRgba(effectiveColor()));
    painter.drawText(contentsRect(),
                     static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()))
                         | Qt::TextWordWrap,
                     text());
}

int WrappingText::firstBaseline() const
{
    return contentsMargins().top() + QFontMetrics(font()).ascent();
}

QSize WrappingText::sizeHint() const
{
    // Measured as the painter draws: the unwrapped text's own box.
    const QFontMetrics metrics(font());
    const QRect natural = metrics.boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::AlignLeft,
                                               text());
    const QMargins margins = contentsMargins();
    const int width = natural.width() + margins.left() + margins.right();
    return QSize(width, heightForWidth(std::max(width, 1)));
}

int WrappingText::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int room = std::max(1, width - margins.left() - margins.right());
    const QFontMetrics metrics(font());
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, room, QWIDGETSIZE_MAX),
                                               Qt::AlignLeft | Qt::TextWordWrap, text());
    return std::max(metrics.height(), wrapped.height()) + margins.top() + margins.bottom();
}

QSize WrappingText::minimumSizeHint() const
{
    return QLabel::minimumSizeHint();
}

} // namespace kestrovale
