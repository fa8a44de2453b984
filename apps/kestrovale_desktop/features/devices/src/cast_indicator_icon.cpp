/*
 * Draws toolbar glyphs that act as buttons, and the cast indicator built on them. A ToolbarGlyph
 * stacks child widgets over its icon, namely a strike, a count badge and a corner mark, and sends
 * mouse taps and accessibility presses alike through press(). CastIndicatorIcon turns each
 * indicator state into a glyph, a colour and a badge, and pulses the badge when someone starts
 * waiting. The badge widget is larger than its visible pill, so placing it goes through movePill
 * and not move.
 */
#include "kestrovale/devices/cast_indicator_icon.h"

#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/devices/device_glyphs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kestrovale {

namespace {

constexpr int strikeInset = 6;

class ToolbarGlyphAccessible : public QAccessibleWidget
{
public:
    explicit ToolbarGlyphAccessible(ToolbarGlyph *glyph) : QAccessibleWidget(glyph, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            static_cast<ToolbarGlyph *>(widget())->press();
    }
};

// Qt tries an object's own class name and then those of its base classes, so subclasses of
// ToolbarGlyph get this interface too. Returning null leaves the object to the other factories.
QAccessibleInterface *toolbarGlyphAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("kestrovale::ToolbarGlyph") && object && object->isWidgetType())
        return new ToolbarGlyphAccessible(static_cast<ToolbarGlyph *>(object));
    return nullptr;
}

void installToolbarGlyphAccessibility()
{
    // Each ToolbarGlyph constructor comes through here; the flag lets only the first one install
    // the factory.
    static bool installed = false;
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&toolbarGlyphAccessibleFactory);
}
// Room around the pill for the pulse's largest scale, 1.45.
constexpr double pulseGrowth = 0.45;

// The strike over the glyph, its own child so it can be found and drawn on top.
class StrikeOverlay : public QWidget
{
public:
    StrikeOverlay(StrikePainter strike, QWidget *parent) : QWidget(parent), m_strike(strike)
    {
        setObjectName(QStringLiteral("indicator-strike"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_strike.paint(painter, size());
    }

private:
    StrikePainter m_strike;
};

QFont badgeFont()
{
    QFont font;
    // Pixels, so the system text size never scales it.
    font.setPixelSize(10);
    font.setBold(true);
    return font;
}

} // namespace

CountBadge::CountBadge(int count, bool ring, QColor colour, QColor plate, QWidget *parent)
    : QWidget(parent), m_count(count), m_ring(ring), m_colour(colour), m_plate(plate)
{
    setObjectName(ring ? QStringLiteral("cast-badge-ring") : QStringLiteral("cast-badge-filled"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeHint());
}

// Four pixels of padding on either side of the digits, but never narrower than high. Digits 6 wide
// would give 14, which is raised to 16 and makes a circle; digits 14 wide give 22.
QSize CountBadge::pillSize() const
{
    const int text = QFontMetrics(badgeFont()).horizontalAdvance(QString::number(m_count));
    return {std::max(16, text + 8), 16};
}

namespace {

// Half the growth falls on each side, rounded up so the scaled pill is not cut. A 16 by 16 pill
// needs 3.6, so 4 a side, and the badge widget becomes 24 by 24.
QMargins growthRoom(QSize pill)
{
    const int x = int(std::ceil(pill.width() * pulseGrowth / 2));
    const int y = int(std::ceil(pill.height() * pulseGrowth / 2));
    return {x, y, x, y};
}

} // namespace

QSize CountBadge::sizeHint() const
{
    return pillSize().grownBy(growthRoom(pillSize()));
}

QRect CountBadge::pillGeometry() const
{
    // In the parent's coordinates, as geometry() is.
    return geometry().marginsRemoved(growthRoom(pillSize()));
}

// Takes the corner of the visible pill, not of the widget. With 4 pixels of room, asking for (20,
// 3) moves the widget to (16, -1).
void CountBadge::movePill(QPoint topLeft)
{
    const QMargins room = growthRoom(pillSize());
    move(topLeft - QPoint(room.left(), room.top()));
}

void CountBadge::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    update();
}

void CountBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Moving the centre to the origin and back makes the pill grow evenly; scaling alone would
    // push it away from the top left corner.
    painter.translate(centre);
    painter.scale(m_scale, m_scale);
    painter.translate(-centre);
    // The inset is half the 1.5 pen, so the outline stays within the pill's own size.
    const QRectF pill
        = QRectF(rect().marginsRemoved(growthRoom(pillSize()))).adjusted(0.75, 0.75, -0.75, -0.75);
    // A ring has its outline and digits in the colour on a plate fill. A filled badge has white
    // digits on the colour, with a plate outline that sets it off from the glyph beneath.
    painter.setPen(QPen(m_ring ? m_colour : m_plate, 1.5));
    painter.setBrush(m_ring ? m_plate : m_colour);
    painter.drawRoundedRect(pill, 8, 8);
    painter.setPen(m_ring ? m_colour : QColor(Qt::white));
    painter.setFont(badgeFont());
    painter.drawText(pill, Qt::AlignCenter, QString::number(m_count));
}

ToolbarGlyph::ToolbarGlyph(const QString &glyph, QColor colour, QColor plate, QWidget *parent)
    : QWidget(parent), m_colour(colour), m_plate(plate)
{
    installToolbarGlyphAccessibility();
    setFixedSize(box, box);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the glyph, but a click does not take the focus from where it was.
    setFocusPolicy(Qt::TabFocus);
    m_icon = new DeskIcon(DeskIconSpec{.name = glyph, .size = glyphSize, .color = colour.rgba()}, this);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->setGeometry((box - glyphSize) / 2, (box - glyphSize) / 2, glyphSize, glyphSize);
}

void ToolbarGlyph::setGlyph(const QString &glyph, QColor colour)
{
    m_colour = colour;
    m_icon->setName(glyph);
    m_icon->setColor(colour.rgba());
}

QString ToolbarGlyph::glyph() const
{
    return m_icon->name();
}

void ToolbarGlyph::setStruck(bool struck)
{
    // The overlay's existence is the struck state; there is no separate flag to keep in step.
    if (struck == (m_strike != nullptr))
        return;
    if (!struck) {
        delete std::exchange(m_strike, nullptr);
        return;
    }
    m_strike = new StrikeOverlay({.colour = m_colour, .outline = m_plate, .width = 1.5}, this);
    m_strike->setGeometry(rect().adjusted(strikeInset, strikeInset, -strikeInset, -strikeInset));
    m_strike->show();
    // A new child is stacked on top, so the badge and the corner mark are raised again or the
    // strike would cover them.
    for (QWidget *above : {static_cast<QWidget *>(m_badge), m_cornerMark})
        if (above)
            above->raise();
}

void ToolbarGlyph::setLabel(const QString &label)
{
    setToolTip(label);
    setAccessibleName(label);
}

// Takes ownership of the badge and deletes the one before; null just removes it. The early return
// matters: handing in the current badge again would otherwise delete the very widget being kept.
void ToolbarGlyph::setBadge(CountBadge *badge)
{
    if (badge == m_badge)
        return;
    delete std::exchange(m_badge, badge);
    if (m_badge) {
        m_badge->setParent(this);
        placeBadge();
        m_badge->show();
    }
}

void ToolbarGlyph::placeBadge()
{
    // 3 px down and 0.08 of the box in from the end; nothing is clipped to the box.
    const int end = qRound(box * 0.08);
    // The pill's width is used, not the wider badge widget's, so the visible edge lands at the
    // inset. In a right-to-left layout the end is the left side.
    const int pillWidth = m_badge->pillSize().width();
    m_badge->movePill({layoutDirection() == Qt::RightToLeft ? end : width() - end - pillWidth, 3});
}

// Ownership works as in setBadge.
void ToolbarGlyph::setCornerMark(QWidget *mark)
{
    if (mark == m_cornerMark)
        return;
    delete std::exchange(m_cornerMark, mark);
    if (m_cornerMark) {
        m_cornerMark->setParent(this);
        placeCornerMark();
        m_cornerMark->show();
    }
}

void ToolbarGlyph::placeCornerMark()
{
    // 0.12 of the box in from the end and from the bottom; nothing is clipped to the box.
    const int end = qRound(box * 0.12);
    // The mark is placed by its size at this moment, so it needs its final size before it is
    // handed over.
    const QSize mark = m_cornerMark->size();
    m_cornerMark->move(layoutDirection() == Qt::RightToLeft ? end : width() - end - mark.width(),
                       height() - end - mark.height());
}

void ToolbarGlyph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_badge)
        placeBadge();
    if (m_cornerMark)
        placeCornerMark();
}

void ToolbarGlyph::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void ToolbarGlyph::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

// Only the hover disc is painted here; the icon and the marks are children and draw themselves
// above it.
void ToolbarGlyph::paintEvent(QPaintEvent *)
{
    if (!m_hovered)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor highlight = m_colour;
    highlight.setAlphaF(0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(highlight);
    painter.drawEllipse(QRectF(rect()).center(), box / 2.0, box / 2.0);
}

void ToolbarGlyph::mousePressEvent(QMouseEvent *event)
{
    // Accepting keeps the press from travelling up to the parent and makes this widget receive the
    // matching release, which is where the tap fires.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void ToolbarGlyph::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Two quick taps are two taps, not the bar's maximise.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mouseDoubleClickEvent(event);
}

void ToolbarGlyph::mouseReleaseEvent(QMouseEvent *event)
{
    // Sliding off the glyph before letting go cancels the tap. The second release of a double
    // click passes here too, so two quick taps call press() twice.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        press();
}

void ToolbarGlyph::press()
{
    if (m_onTap)
        m_onTap();
}

CastIndicatorIcon::CastIndicatorIcon(CastIndicatorColours colours, QWidget *parent)
    : ToolbarGlyph(QStringLiteral("cast"), colours.idle, colours.plate, parent), m_colours(colours)
{
    setObjectName(QStringLiteral("titlebar-cast"));
    m_pulse.setStartValue(0.0);
    m_pulse.setEndValue(1.0);
    m_pulse.setDuration(pulseMs);
    connect(&m_pulse, &QVariantAnimation::valueChanged, this, [this] { applyPulse(); });
    // By the time this signal comes the animation has left the running state, so the last call
    // settles the badge at scale 1.
    connect(&m_pulse, &QVariantAnimation::finished, this, [this] { applyPulse(); });
}

// Three beats over t from 0 to 1: the scale peaks at 1.45 at 1/6, 1/2 and 5/6 and is back to 1 at
// 1/3 and 2/3. The peak must stay within pulseGrowth, which sizes the room around the pill.
double CastIndicatorIcon::pulseScale(double t)
{
    if (t <= 0 || t >= 1)
        return 1;
    return 1 + 0.45 * std::abs(std::sin(3 * M_PI * t));
}

void CastIndicatorIcon::setIndicator(const CastIndicator &indicator, const QString &label)
{
    // Read before m_indicator is overwritten. An indicator that is not live counts as nobody
    // waiting, so going live with someone already waiting is a rise from 0 and pulses.
    const int before = m_indicator.live ? m_indicator.waiting : 0;
    const int now = indicator.live ? indicator.waiting : 0;
    m_indicator = indicator;
    setLabel(label);
    setGlyph(indicator.live ? QStringLiteral("cast_connected") : QStringLiteral("cast"),
             indicator.live ? m_colours.active : m_colours.idle);
    // Waiting alone is enough for a badge, but the number on it is `showing`: 0 showing and 2
    // waiting gives a ring with 0.
    const bool wantsBadge = indicator.live && (indicator.showing >= 1 || indicator.waiting > 0);
    const bool ring = indicator.waiting > 0;
    if (!wantsBadge)
        setBadge(nullptr);
    else if (!badge() || badge()->count() != indicator.showing || badge()->ring() != ring)
        setBadge(new CountBadge(indicator.showing, ring, m_colours.active, m_colours.plate));
    // Only the step from none to some starts a pulse: 0 to 2 does, 2 to 3 lets a running pulse go
    // on. When nobody waits any more, a running pulse is cut short.
    if (before == 0 && now > 0 && !KestrovaleMotion::reduced()) {
        m_pulse.stop();
        m_pulse.start();
        m_pulse.setCurrentTime(0);
    } else if (now == 0 && m_pulse.state() == QAbstractAnimation::Running) {
        m_pulse.stop();
        m_pulse.setCurrentTime(0);
    }
    // The badge may have been replaced in the middle of a pulse; this gives the new one the
    // current scale at once.
    applyPulse();
}

void CastIndicatorIcon::applyPulse()
{
    if (!badge())
        return;
    const bool running = m_pulse.state() == QAbstractAnimation::Running;
    badge()->setScale(running ? pulseScale(m_pulse.currentValue().toDouble()) : 1);
}

} // namespace kestrovale
