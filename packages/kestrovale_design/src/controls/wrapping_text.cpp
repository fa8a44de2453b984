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
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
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
    const QFontMetrics metrics(font());
    int widest = 0;
    const QStringList lines = text().split(u'\n');
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QMargins margins = contentsMargins();
    const int width = widest + margins.left() + margins.right();
    return QSize(width, heightForWidth(std::max(width, 1)));
}

QSize WrappingText::minimumSizeHint() const
{
    return QLabel::minimumSizeHint();
}

} // namespace kestrovale
