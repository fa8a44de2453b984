/*
 * Paints two small marks: a tinted tile around a sparkle icon, and a turning ring for waiting.
 * Both have a fixed size and look up their colours while painting. The ring is driven by an
 * endless animation whose value is the angle, and that runs only between the show and hide events.
 */
#include "passage_marks.h"

#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

constexpr int kTileSide = 30;
constexpr double kTileIcon = 16;
constexpr double kTileRadius = 8;
constexpr double kStroke = 2;

} // namespace

PassageSparkleTile::PassageSparkleTile(QWidget *parent)
    : QWidget(parent), m_icon(new DeskIcon(DeskIconSpec{.name = u"sparkle"_s, .size = kTileIcon}, this))
{
    setFixedSize(kTileSide, kTileSide);
    // Centres the icon: (30 - 16) / 2 leaves 7 on each side.
    const int inset = qRound((kTileSide - kTileIcon) / 2);
    m_icon->move(inset, inset);
}

void PassageSparkleTile::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    m_icon->setColor(colors.accent);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.accentSoft()));
    painter.drawRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
}

PassageWaitingMark::PassageWaitingMark(QWidget *parent) : QWidget(parent)
{
    setFixedSize(side, side);
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(1000);
    // A count of -1 repeats without end; 0 and 360 degrees look the same, so the jump back between
    // turns cannot be seen.
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void PassageWaitingMark::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor::fromRgba(colors.text3), kStroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Half the stroke would be enough to keep the line inside; the full stroke leaves one more
    // pixel free for smooth edges.
    const QRectF ring = QRectF(rect()).adjusted(kStroke, kStroke, -kStroke, -kStroke);
    // The minus makes the ring turn clockwise. A quarter second in, turn is 90 and the arc starts
    // at -1440; its length of 4320 covers 270 degrees and leaves a gap of a quarter.
    const double turn = m_spin.currentValue().toDouble();
    // Qt counts angles in sixteenths of a degree, counter-clockwise.
    painter.drawArc(ring, int(-turn * 16), 270 * 16);
}

void PassageWaitingMark::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_spin.start();
}

void PassageWaitingMark::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden mark would otherwise keep waking the event loop for repaints nobody sees; the next
    // show starts again from 0.
    m_spin.stop();
}

} // namespace kestrovale
