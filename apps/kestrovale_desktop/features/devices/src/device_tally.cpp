/*
 * Draws a device row's leading glyph on a rounded square. The constructor fixes the size and
 * centres the icon as a child widget; painting then draws the square for the current look and
 * recolours the icon to match, taking the colours from the theme each time.
 */
#include "device_tally.h"

#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {
constexpr double glyphSize = 18;
constexpr double cornerRadius = 7;
constexpr double borderWidth = 1.5;
} // namespace

DeviceTally::DeviceTally(const QString &glyph, TallyLook look, bool warn, QWidget *parent)
    : QWidget(parent), m_look(look), m_warn(warn), m_icon(new DeskIcon(glyph, glyphSize, this))
{
    setObjectName(u"tally-"_s + enumName(look));
    setFixedSize(side, side);
    // (30 - 18) / 2 leaves 6 pixels on each side of the icon.
    const int inset = static_cast<int>((side - glyphSize) / 2);
    m_icon->move(inset, inset);
    // Lets clicks on the icon reach the tally beneath it.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRgb DeviceTally::tone() const
{
    const DeskColors &colors = desk(this);
    // Only the outlined look asks for this tone, so a warning does not alter the filled or plain
    // one.
    return m_warn ? kestrovaleColorsFor(colors).warning() : colors.accent;
}

void DeviceTally::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    switch (m_look) {
    case TallyLook::filled:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.accent));
        painter.drawRoundedRect(box, cornerRadius, cornerRadius);
        m_icon->setColor(0xFFFFFFFF);
        break;
    case TallyLook::outlined: {
        const double half = borderWidth / 2;
        painter.setPen(QPen(QColor::fromRgba(tone()), borderWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen straddles its path, so the path moves in by half the border: 0.75 to 29.25 in a
        // 30-pixel box, with a radius of 6.25. The outer edge then matches the filled square and
        // its corners of 7.
        painter.drawRoundedRect(box.adjusted(half, half, -half, -half), cornerRadius - half,
                                cornerRadius - half);
        m_icon->setColor(tone());
        break;
    }
    case TallyLook::plain:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.fill2));
        painter.drawRoundedRect(box, cornerRadius, cornerRadius);
        m_icon->setColor(colors.text);
        break;
    }
}

} // namespace kestrovale
