/*
 * Shows one line of text on a rounded box that is sized to fit it. setText stores the text and
 * resizes the widget to sizeHint, and paintEvent uses the same font, insets and pixel size, so box
 * and text agree.
 */
#include "stage_badge.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrovale {

StageBadge::StageBadge(QWidget *parent) : QWidget(parent)
{
    // Lets clicks reach whatever lies under the badge.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(badgeFont());
}

QFont StageBadge::badgeFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("monospace"), QStringLiteral("SF Mono"), QStringLiteral("Menlo"),
                      QStringLiteral("Roboto Mono")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(fontPixelSize);
    return font;
}

void StageBadge::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    // Sizes the badge even where no layout acts on updateGeometry.
    resize(sizeHint());
    update();
}

QSize StageBadge::sizeHint() const
{
    // One line exactly as tall as the text's size.
    const double width = QFontMetricsF(font(), this).horizontalAdvance(m_text);
    // A text 23.4 wide gives 24 + 14 = 38 by 10 + 6 = 16; rounding up keeps the last glyph from
    // being cut.
    return {static_cast<int>(std::ceil(width)) + 2 * insetX, fontPixelSize + 2 * insetY};
}

void StageBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(boxColor));
    painter.drawRoundedRect(QRectF(rect()), boxRadius, boxRadius);
    // With ascent 9 and descent 3 the baseline is 3 + (10 - 12) / 2 + 9 = 11, so the glyphs span 2
    // to 14 in a box 16 high.
    const QFontMetricsF metrics(font(), this);
    // The line box is the size itself: the glyphs sit centred on it.
    const double baseline = insetY + (fontPixelSize - (metrics.ascent() + metrics.descent())) / 2.0
        + metrics.ascent();
    painter.setPen(QColor::fromRgba(textColor));
    painter.setFont(font());
    painter.drawText(QPointF(insetX, baseline), m_text);
}

} // namespace kestrovale
