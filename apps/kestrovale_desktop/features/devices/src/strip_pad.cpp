/*
 * Shows one display in miniature with the strip on it, and lets the user move the strip, resize it
 * by its corner or pick another display. The drag areas send pixel movements to m_placing, divided
 * by scale() to become display units; m_placing holds the strip's state and calls relayout() on a
 * change. relayout() then puts the buttons, the screen and the drag areas where that state says,
 * so no widget here keeps a strip position of its own.
 */
#include "kestrovale/devices/strip_pad.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrovale {

namespace {

constexpr int buttonSide = 44;
constexpr int buttonGap = 8;
constexpr int columnGap = 12;
constexpr double displayRadius = 8;
// The least height of the area that moves the strip, however thin the strip is drawn.
constexpr double leastHitHeight = 44;
constexpr double cornerSide = 44;
constexpr double dotDiameter = 14;
constexpr double dotRing = 2;
// The dot sits a little inside the strip's corner, where the eye expects
// the grip, while the hit area stays centred on the corner.
constexpr double dotInset = 3;
constexpr double stripOpacity = 0.85;

// Turns a frame in display units into pixels of the miniature; the frame is measured from the
// display's own top left corner, as no offset is taken off.
QRectF scaled(const QRectF &frame, double scale)
{
    return QRectF(frame.x() * scale, frame.y() * scale, frame.width() * scale, frame.height() * scale);
}

// A rectangle of the display's shape, as large as fits in `box`.
QRectF fitted(const StripRect &display, const QRectF &box)
{
    // The tighter direction decides: a 1920 by 1080 display in a 26-pixel square is held by its
    // width and comes out 26 wide and about 14.6 high.
    const double scale = std::min(box.width() / display.width, box.height() / display.height);
    const QSizeF size(display.width * scale, display.height * scale);
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

/// The display with the strip and its corner dot; the strip, move and
/// corner children only mark where they are and take the pointer.
class StripPad::Screen final : public QWidget
{
public:
    explicit Screen(StripPad *pad) : QWidget(pad), m_pad(pad) { setObjectName(stripPadScreenKey.toString()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(colors.line), 1));
        painter.setBrush(QColor::fromRgba(colors.fill2));
        // The half-pixel inset puts the one-pixel border on pixel centres and keeps it inside the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), displayRadius, displayRadius);
        const QRectF strip = scaled(m_pad->m_placing.currentFrame(), m_pad->scale());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(withOpacity(colors.accent, stripOpacity)));
        painter.drawRoundedRect(strip, 3, 3);
        // Kept whole inside the display when the strip reaches its border.
        const double reach = dotDiameter / 2 + 1;
        const QPointF corner = strip.bottomRight() - QPointF(dotInset, dotInset);
        // The reach is 8 pixels: with the strip's right edge at 400 on a 400-pixel screen, the
        // inset asks for 397 and the dot's centre is held at 392.
        const QPointF dot(std::min(corner.x(), width() - reach), std::min(corner.y(), height() - reach));
        painter.setPen(QPen(QColor::fromRgba(colors.accent), dotRing));
        painter.setBrush(Qt::white);
        painter.drawEllipse(dot, dotDiameter / 2 - dotRing / 2, dotDiameter / 2 - dotRing / 2);
    }

private:
    StripPad *m_pad;
};

/// Takes a drag and hands on its movement in pixels; a release, or the
/// area going away under the pointer, ends it.
class StripPad::DragArea final : public QWidget
{
public:
    DragArea(QStringView key, std::function<void(QPointF)> dragged, std::function<void()> released,
             QWidget *parent)
        : QWidget(parent), m_dragged(std::move(dragged)), m_released(std::move(released))
    {
        setObjectName(key.toString());
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // Global positions, because the area itself moves with the strip during the drag: in local
        // coordinates its own movement would be taken out of the next delta.
        m_last = event->globalPosition();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Empty unless a left press began a drag, so moves without one report nothing.
        if (!m_last)
            return;
        const QPointF now = event->globalPosition();
        const QPointF delta = now - *m_last;
        m_last = now;
        if (!delta.isNull())
            m_dragged(delta);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            end();
    }
    // relayout() hides the screen when no display is left, and its drag areas with it; a drag
    // under way then still gets its release.
    void hideEvent(QHideEvent *) override { end(); }

public:
    /// Drops the callbacks: the pad is going and its placing with it.
    void forget()
    {
        m_last.reset();
        // Functions that do nothing rather than empty ones, since calling an empty std::function
        // throws.
        m_dragged = [](QPointF) {};
        m_released = [] {};
    }

private:
    void end()
    {
        if (!m_last)
            return;
        // Cleared before the callback runs, so a hide caused by the release itself finds no drag
        // and cannot report a second one.
        m_last.reset();
        m_released();
    }

    std::function<void(QPointF)> m_dragged;
    std::function<void()> m_released;
    std::optional<QPointF> m_last;
};

namespace {

/// One of the screen's other displays, drawn in its shape.
class DisplayButton final : public QAbstractButton
{
public:
    DisplayButton(StripRect display, QWidget *parent) : QAbstractButton(parent), m_display(std::move(display))
    {
        // The display's id is part of the key and is also what a screen reader gets as the name.
        setObjectName(stripPadDisplayKeyPrefix.toString() + m_display.display);
        setFixedSize(buttonSide, buttonSide);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(m_display.display);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(underMouse() ? colors.hover : colors.fill3));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        painter.setPen(QPen(QColor::fromRgba(colors.text2), 1.5));
        painter.setBrush(QColor::fromRgba(colors.fill2));
        painter.drawRoundedRect(fitted(m_display, QRectF(rect()).adjusted(9, 9, -9, -9)), 2, 2);
    }

private:
    StripRect m_display;
};

} // namespace

StripPad::StripPad(StripState state, bool snap, StripPlacing::Place place,
                   std::shared_ptr<TimerSource> timers, std::chrono::milliseconds sendInterval,
                   QWidget *parent)
    : QWidget(parent), m_placing(std::move(state), snap, std::move(place), std::move(timers), sendInterval),
      m_screen(new Screen(this)), m_strip(new QWidget(m_screen))
{
    m_strip->setObjectName(stripPadStripKey.toString());
    // The strip child only carries the key and the geometry; the pointer goes to the move and
    // corner areas.
    m_strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto released = [this] { m_placing.release(); };
    // Both areas share one release callback, as m_placing ends a move and a resize in the same
    // way. The scale is read at each movement, so a pad resized in between still converts rightly.
    m_move = new DragArea(
        stripPadMoveKey, [this](QPointF delta) { m_placing.move(delta / scale()); }, released, m_screen);
    m_move->setCursor(Qt::SizeAllCursor);
    m_corner = new DragArea(
        stripPadCornerKey, [this](QPointF delta) { m_placing.resize(delta / scale()); }, released, m_screen);
    m_corner->setCursor(Qt::SizeFDiagCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lets the parent layout ask heightForWidth(), so that the pad keeps the display's shape at
    // any width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Set only after the children exist, because relayout() uses all of them; the direct call
    // below does the first layout.
    m_placing.setChanged([this] { relayout(); });
    relayout();
}

StripPad::~StripPad()
{
    // The drag areas end a drag when hidden, and they go after the placing.
    m_move->forget();
    m_corner->forget();
    m_placing.setChanged({});
}

void StripPad::setStripState(StripState state)
{
    m_placing.setState(std::move(state));
}

void StripPad::setSnap(bool snap)
{
    m_placing.setSnap(snap);
}

int StripPad::heightForWidth(int width) const
{
    const std::optional<StripRect> display = m_placing.shownDisplay();
    if (!display)
        return 0;
    const qsizetype others = m_placing.otherDisplays().size();
    const int column = others > 0 ? buttonSide + columnGap : 0;
    // At width 360 with two other displays, the button column takes 52 + 4 = 56, leaving 304; a
    // 1920 by 1080 display then needs 171 and the buttons 2 * 44 + 8 = 96, so the pad asks for
    // 171.
    const int screenHeight = int(std::ceil(std::max(0, width - column) * display->height / display->width));
    const int buttonsHeight = others > 0 ? int(others) * buttonSide + int(others - 1) * buttonGap : 0;
    return std::max(screenHeight, buttonsHeight);
}

QSize StripPad::sizeHint() const
{
    return QSize(360, heightForWidth(360));
}

void StripPad::resizeEvent(QResizeEvent *)
{
    relayout();
}

// Pixels per display unit: a screen 480 pixels wide for a display of 1920 gives 0.25, so a drag of
// 10 pixels moves the strip by 40. Without a display it is 1, which leaves deltas as they are.
double StripPad::scale() const
{
    const std::optional<StripRect> display = m_placing.shownDisplay();
    return display ? m_screen->width() / display->width : 1;
}

void StripPad::rebuildDisplayButtons()
{
    QList<StripRect> others = m_placing.otherDisplays();
    QHash<QString, QAbstractButton *> kept;
    for (const StripRect &display : others) {
        // take() moves each button still wanted out of the old map, so what remains there
        // afterwards belongs to displays that are gone.
        QAbstractButton *button = m_displayButtons.take(display.display);
        if (!button) {
            button = new DisplayButton(display, this);
            const QString id = display.display;
            connect(button, &QAbstractButton::clicked, this, [this, id] { m_placing.chooseDisplay(id); });
        }
        kept.insert(display.display, button);
    }
    // A button that goes may be the one being clicked: let its click end.
    for (QAbstractButton *gone : std::as_const(m_displayButtons))
        gone->deleteLater();
    m_displayButtons = std::move(kept);
    int top = 0;
    for (const StripRect &display : others) {
        QAbstractButton *button = m_displayButtons.value(display.display);
        // Placed at the right edge from the top down, in the order m_placing lists the displays.
        button->move(width() - buttonSide, top);
        button->show();
        top += buttonSide + buttonGap;
    }
}

void StripPad::relayout()
{
    const std::optional<StripRect> display = m_placing.shownDisplay();
    m_screen->setVisible(display.has_value());
    rebuildDisplayButtons();
    // The display's shape or the number of buttons may have changed, and with it the height the
    // parent layout has to give.
    updateGeometry();
    if (!display)
        return;
    const int column = m_displayButtons.isEmpty() ? 0 : buttonSide + columnGap;
    const int screenWidth = std::max(0, width() - column);
    // Set before the strip is scaled below, because scale() reads the screen's width. Rounding
    // never exceeds the height heightForWidth() asked for, which rounds up.
    m_screen->setGeometry(0, 0, screenWidth, int(std::round(screenWidth * display->height / display->width)));
    const QRectF strip = scaled(m_placing.currentFrame(), scale());
    m_strip->setGeometry(strip.toRect());
    // A strip 20 pixels high grows by 12 on each side to reach 44; the painted strip keeps its
    // size.
    const double grow = strip.height() < leastHitHeight ? (leastHitHeight - strip.height()) / 2 : 0;
    m_move->setGeometry(strip.adjusted(-grow, -grow, grow, grow).toRect());
    m_corner->setGeometry(QRectF(strip.bottomRight() - QPointF(cornerSide / 2, cornerSide / 2),
                                 QSizeF(cornerSide, cornerSide))
                              .toRect());
    // The corner area overlaps the move area, and has to lie on top for a press there to resize
    // instead of move.
    m_corner->raise();
    // The strip and the dot are painted by the screen, whose own geometry stays the same during a
    // drag, so it must be told to repaint.
    m_screen->update();
}

} // namespace kestrovale
