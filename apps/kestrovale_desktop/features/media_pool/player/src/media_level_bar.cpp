/*
 * Draws the volume bar and turns the pointer into a level from 0 to 1. A left press or a drag
 * reports the level under the pointer through the callback but leaves the drawn level alone; the
 * knob moves when the owner answers with setLevel. Painting and pointer reading use the same 6 px
 * inset, so the knob lands where the pointer is.
 */
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/media_pool/media_player_layout.h"
#include "kestrovale/media_pool/media_scrub_bar.h"
#include "media_slider_accessible.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

constexpr QRgb white = 0xFFFFFFFF;

} // namespace

MediaLevelBar::MediaLevelBar(std::function<void(double level)> changed, QWidget *parent)
    : QWidget(parent), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("media-player-volume"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    announceAsSlider(this);
    setLevel(1);
}

void MediaLevelBar::setLevel(double level)
{
    // The clamp keeps the knob on its track and the announced value within 0% to 100%; 0.456 is
    // announced as 46%.
    m_level = std::clamp(level, 0.0, 1.0);
    setProperty("accessibleValue", QString(QString::number(std::lround(m_level * 100)) + QLatin1Char('%')));
    update();
}

void MediaLevelBar::setLabel(const QString &label)
{
    m_label = label;
    setAccessibleName(label);
}

void MediaLevelBar::setDark(bool dark)
{
    m_dark = dark;
    update();
}

void MediaLevelBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    if (m_changed)
        m_changed(mediaLevelAt(event->position().x(), width()));
}

void MediaLevelBar::mouseMoveEvent(QMouseEvent *event)
{
    // Moves count only after a left press on this bar; dragging past either end reports 0 or 1.
    if (m_dragging && m_changed)
        m_changed(mediaLevelAt(event->position().x(), width()));
}

void MediaLevelBar::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void MediaLevelBar::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    const QRgb track = m_dark ? qRgba(255, 255, 255, 71) : colors.fill;
    const QRgb fill = m_dark ? white : colors.text;
    const double left = 6;
    const double right = std::max(left, width() - 6.0);
    const double y = height() / 2.0;
    // At width 68 the track runs from 6 to 62, so level 0.5 puts the knob at 34, which
    // mediaLevelAt reads back as 0.5.
    const double at = left + (right - left) * m_level;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(track));
    painter.drawRoundedRect(QRectF(left, y - 1.5, right - left, 3), 1.5, 1.5);
    painter.setBrush(QColor::fromRgba(fill));
    painter.drawRoundedRect(QRectF(left, y - 1.5, at - left, 3), 1.5, 1.5);
    painter.drawEllipse(QPointF(at, y), 5, 5);
}

} // namespace kestrovale
