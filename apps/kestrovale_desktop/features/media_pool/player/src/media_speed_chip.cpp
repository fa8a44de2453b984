/*
 * Draws a small control showing the playback speed and passes taps to a callback. The chip does
 * not pick the next speed: the owner sets it through setSpeed, which refreshes the text, the
 * accessible name, the size and the colour.
 */
#include "media_speed_chip.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/media_pool/media_player_layout.h"

#include <QPainter>

#include <algorithm>

namespace kestrovale {

MediaSpeedChip::MediaSpeedChip(std::function<void()> onTap, QWidget *parent)
    : DeskControl(parent), m_onTap(std::move(onTap)), m_text(mediaSpeedText(1))
{
    setObjectName(QStringLiteral("media-player-speed"));
    setAccessibleName(m_text);
}

void MediaSpeedChip::setSpeed(double speed)
{
    m_speed = speed;
    m_text = mediaSpeedText(speed);
    setAccessibleName(m_text);
    // The text changes width between "1×" and "1.25×", so the layout has to ask for the size
    // again.
    updateGeometry();
    update();
}

void MediaSpeedChip::setDark(bool dark)
{
    m_dark = dark;
    update();
}

QSize MediaSpeedChip::sizeHint() const
{
    QFont chipFont = font();
    // This font must match the one in paintEvent, or the measured width would not fit the drawn
    // text. The width adds 8 on each side with a floor of 44: text 20 wide gives 44, text 40 wide
    // gives 56.
    chipFont.setPixelSize(12);
    chipFont.setWeight(QFont::DemiBold);
    const int textWidth = QFontMetrics(chipFont).horizontalAdvance(m_text);
    return {std::max(44, textWidth + 16), 30};
}

void MediaSpeedChip::tapped(QPointF)
{
    if (m_onTap)
        m_onTap();
}

void MediaSpeedChip::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    // An exact comparison works here because 1.0 has an exact binary form.
    const bool normal = m_speed == 1.0;
    QRgb ink = normal ? colors.text2 : colors.text;
    if (m_dark)
        ink = normal ? qRgba(255, 255, 255, 179) : 0xFFFFFFFF;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered() && isActive()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(m_dark ? qRgba(255, 255, 255, 36) : colors.hover));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    QFont chipFont = font();
    chipFont.setPixelSize(12);
    chipFont.setWeight(QFont::DemiBold);
    painter.setFont(chipFont);
    painter.setPen(QColor::fromRgba(ink));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace kestrovale
