/*
 * Runs the overlay strip's window: a ground, a text layer and a fading layer of controls are
 * stacked over the same rectangle, while the host is steered through OverlayWindowChannel. Orders
 * come from the controls, the keyboard and OverlayControlChannel; they change the look or the
 * overlay flag, which then flow to the ground, the text and the host. User changes are also stored
 * through StripKeeper, whereas loaded or sent values are applied without writing them back. Work
 * that waits for the host runs in detached coroutines holding a QPointer, which has to be tested
 * again after a wait because the surface may be gone by then.
 */
#include "kestrovale/display_windows/overlay_surface.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/display_windows/member_display_model.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/platform/overlay_control_channel.h"
#include "kestrovale/platform/overlay_window_channel.h"
#include "kestrovale/read/strip_keeper.h"
#include "kestrovale/display_windows/strip_ground.h"
#include "kestrovale/display_windows/strip_text_area.h"
#include "kestrovale/windows/strip_look_store.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// A non-owning handle on an object the engine keeps for its whole life.
template <typename T>
std::shared_ptr<T> borrowed(T &object)
{
    // Aliasing an empty owner gives a pointer without a reference count, so dropping the last copy
    // deletes nothing. The handle cannot tell when the object ends, so the object must outlive its
    // holders.
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

enum class Glyph { close, layers };

/// One of the strip's round buttons: a 36 by 30 tap area around a circle of
/// 26 filled 0xCC3A3A40 with a white icon of 14.
class RoundButton final : public QAbstractButton
{
public:
    RoundButton(Glyph glyph, const QString &label, QWidget *parent) : QAbstractButton(parent), m_glyph(glyph)
    {
        // The 26 wide circle leaves 5 pixels at either side and 2 above and below, all of which
        // still take the click.
        setFixedSize(36, 30);
        setCursor(Qt::PointingHandCursor);
        setToolTip(label);
        setAccessibleName(label);
        // Clicking a button must not take the keyboard focus from the surface, whose keyPressEvent
        // handles Escape and the text size keys.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0xCC3A3A40));
        painter.drawEllipse(centre, 13, 13);
        QPen pen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRectF icon(centre - QPointF(7, 7), QSizeF(14, 14));
        if (m_glyph == Glyph::close) {
            // Both strokes of the cross keep 3 clear of the icon's edges, so they run between 3
            // and 11 in the box of 14.
            painter.drawLine(icon.topLeft() + QPointF(3, 3), icon.bottomRight() - QPointF(3, 3));
            painter.drawLine(icon.topRight() + QPointF(-3, 3), icon.bottomLeft() + QPointF(3, -3));
        } else {
            // Two outlined sheets, one above the other.
            QPolygonF sheet{QPointF(7, 2), QPointF(13, 5), QPointF(7, 8), QPointF(1, 5)};
            painter.drawPolygon(sheet.translated(icon.topLeft()));
            painter.drawPolyline(
                QPolygonF{QPointF(1, 8.5), QPointF(7, 11.5), QPointF(13, 8.5)}.translated(icon.topLeft()));
        }
    }

private:
    Glyph m_glyph;
};

/// The grip at the strip's left edge; a press starts the host's move loop.
class Grip final : public QWidget
{
public:
    Grip(const QString &label, std::function<void()> onPress, QWidget *parent)
        : QWidget(parent), m_onPress(std::move(onPress))
    {
        setObjectName(u"strip-grip"_s);
        setFixedWidth(OverlaySurface::gripWidth);
        setCursor(Qt::OpenHandCursor);
        setToolTip(label);
        setAccessibleName(label);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_onPress)
            m_onPress();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = QColor::fromRgba(StripGround::groundColor);
        fill.setAlphaF(0.82f);
        painter.fillRect(rect(), fill);
        // A drag handle of 16: two columns of three dots.
        QColor dot(Qt::white);
        dot.setAlphaF(0.72f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        const QPointF centre = QRectF(rect()).center();
        // Rows fall at -5, 0 and 5 and columns at -2.5 and 2.5 around the centre, so the handle
        // stays centred at any strip height.
        for (int row = -1; row <= 1; ++row)
            for (const double column : {-2.5, 2.5})
                painter.drawEllipse(centre + QPointF(column, row * 5.0), 1.4, 1.4);
    }

private:
    std::function<void()> m_onPress;
};

/// The resize corner: each drag update asks the host to grow the strip by
/// the movement; the end of the drag keeps the new frame.
class ResizeCorner final : public QWidget
{
public:
    ResizeCorner(const QString &label, std::function<void(double dx, double dy)> onDrag,
                 std::function<void()> onDone, QWidget *parent)
        : QWidget(parent), m_onDrag(std::move(onDrag)), m_onDone(std::move(onDone))
    {
        setObjectName(u"strip-corner"_s);
        setFixedSize(36, 26);
        setCursor(Qt::SizeFDiagCursor);
        setToolTip(label);
        setAccessibleName(label);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Storing the press position also opens the drag: moves and releases are ignored while
        // m_last is empty, so a drag begun with another button does nothing.
        if (event->button() == Qt::LeftButton)
            m_last = event->globalPosition();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_last)
            return;
        // Global coordinates are needed because the corner itself shifts as the window grows,
        // which would distort local ones. Each step is measured from the one before: a press at
        // (500, 300) followed by (504, 303) and (506, 303) sends (4, 3) and then (2, 0).
        const QPointF now = event->globalPosition();
        const QPointF moved = now - *m_last;
        m_last = now;
        if (m_onDrag && !moved.isNull())
            m_onDrag(moved.x(), moved.y());
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (!m_last)
            return;
        // The drag is closed before the callback runs, so nothing the callback sets off can still
        // count as part of it. A press and release without movement also reports done.
        m_last.reset();
        if (m_onDone)
            m_onDone();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor line(Qt::white);
        line.setAlphaF(0.62f);
        painter.setPen(QPen(line, 1.6, Qt::SolidLine, Qt::RoundCap));
        const QPointF o(width() - 22.0, height() - 20.0);
        painter.drawLine(o + QPointF(15, 5), o + QPointF(5, 15));
        painter.drawLine(o + QPointF(15, 10), o + QPointF(10, 15));
        painter.drawLine(o + QPointF(15, 14.5), o + QPointF(14.5, 15));
    }

private:
    std::function<void(double, double)> m_onDrag;
    std::function<void()> m_onDone;
    // Last global pointer position of the running drag; empty when there is none.
    std::optional<QPointF> m_last;
};

} // namespace

// Children are built first because restoreLook() and refreshControls() write to the ground, the
// text and the controls. The endpoint is copied into a member so that the destructor can reach it
// without asking the engine.
OverlaySurface::OverlaySurface(AppEngine &engine, OverlaySurfaceInputs inputs, QWidget *parent)
    : QWidget(parent), m_engine(engine), m_endpoint(engine.endpoint()), m_inputs(std::move(inputs))
{
    setObjectName(u"overlay-surface"_s);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    setAccessibleName(l10n::l10n(this).stripTitle());

    // Siblings stack in the order they are created: the ground lies lowest, the text over it, and
    // the controls, built next, on top.
    m_ground = new StripGround(this);
    m_text = new StripTextArea(borrowed(engine.clock()), engine.sharedTimers(), this);
    buildControls();
    if (m_inputs.model)
        m_modelWatch = connect(m_inputs.model, &Observable::changed, this, [this] { refreshText(); });
    refreshControls();

    // The start: overlay mode, opacity 1 and the ground key, in that order
    // (the host answers in order, so the key is in force after the start).
    const std::shared_ptr<ChannelEndpoint> &endpoint = m_engine.endpoint();
    detach(OverlayWindowChannel::enterOverlayMode(endpoint, m_inputs.windowId), u"strip overlay mode"_s);
    reassertGround();
    restoreLook();
    OverlayControlChannel::listen(
        endpoint, m_inputs.windowId, [this](const QString &method) { control(method); },
        [this](const QString &method, const Value &arguments) { call(method, arguments); });
    // restoreLook() refreshes the text only when the stored look differs from the default, so the
    // first text is set here in either case.
    refreshText();
}

OverlaySurface::~OverlaySurface()
{
    // QObject would cut this connection too, but not until this class's members are destroyed; a
    // model change in between would then run refreshText() on a half-destroyed surface.
    disconnect(m_modelWatch);
    // The end of the channel is kept: the engine may be on its way out.
    OverlayControlChannel::listen(m_endpoint, m_inputs.windowId, {});
    detach(OverlayWindowChannel::exitOverlayMode(m_endpoint, m_inputs.windowId), u"strip overlay mode"_s);
}

// Grip, buttons and corner are owned by m_controls, and no pointers to them are kept.
// placeLayers() finds them again by object name, so the names set here and in their constructors
// must match the ones it looks up.
void OverlaySurface::buildControls()
{
    const auto &texts = l10n::l10n(this);
    m_controls = new QWidget(this);
    m_controls->setObjectName(u"strip-controls"_s);
    // One effect on the parent fades all the controls together. The widget takes ownership of it,
    // and it starts at 0 so that the controls are hidden until the first hover.
    m_controlsOpacity = new QGraphicsOpacityEffect(m_controls);
    m_controlsOpacity->setOpacity(0);
    m_controls->setGraphicsEffect(m_controlsOpacity);
    m_controlsFade = new QVariantAnimation(this);
    m_controlsFade->setDuration(controlsFadeMs);
    connect(m_controlsFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_controlsOpacity->setOpacity(value.toDouble()); });

    // The move and frame coroutines can outlast the surface, so they are handed this guarded
    // pointer and not a plain one.
    const QPointer<OverlaySurface> self(this);
    new Grip(
        texts.stripMove(), [self] { detach(move(self), u"strip move"_s); }, m_controls);
    auto *closeButton = new RoundButton(Glyph::close, texts.stripClose(), m_controls);
    closeButton->setObjectName(u"strip-close"_s);
    connect(closeButton, &QAbstractButton::clicked, this, [this] {
        if (m_inputs.onClose)
            m_inputs.onClose();
    });
    auto *overlayButton = new RoundButton(Glyph::layers, texts.actionOverlay(), m_controls);
    overlayButton->setObjectName(u"strip-overlay-button"_s);
    // Hovering is refused while overlay mode is on, so the ways out of it run through the channel:
    // "clickThrough", "adjust" or a reloaded look.
    connect(overlayButton, &QAbstractButton::clicked, this, [this] { setOverlay(true); });
    new ResizeCorner(
        texts.stripResize(),
        [this](double dx, double dy) {
            // Movements are sent as they come, without waiting for the host's answer; the
            // resulting frame is read and stored once, when the drag ends.
            detach(OverlayWindowChannel::resizeOverlayBy(m_engine.endpoint(), m_inputs.windowId, dx, dy),
                   u"strip resize"_s);
        },
        [self] { detach(rememberPlace(self), u"strip frame"_s); }, m_controls);
}

// Runs on each resize. The three layers share the full rectangle, the grip fills the left edge,
// and the buttons and corner are centred in a column at the right edge.
void OverlaySurface::placeLayers()
{
    m_ground->setGeometry(rect());
    m_text->setGeometry(rect());
    m_controls->setGeometry(rect());
    // The lookup goes by QWidget and object name because the control classes declare no
    // meta-object of their own. The results are used without a null test, so a control that is
    // renamed or dropped must be changed here too.
    auto *grip = m_controls->findChild<QWidget *>(u"strip-grip"_s);
    auto *closeButton = m_controls->findChild<QWidget *>(u"strip-close"_s);
    auto *overlayButton = m_controls->findChild<QWidget *>(u"strip-overlay-button"_s);
    auto *corner = m_controls->findChild<QWidget *>(u"strip-corner"_s);
    grip->setGeometry(0, 0, gripWidth, height());
    const int column = width() - columnWidth;
    const int inColumn = (columnWidth - 36) / 2;
    // The buttons are cut off when the strip is too low; the corner stays.
    closeButton->setGeometry(column + inColumn, 2, 36, 30);
    overlayButton->setGeometry(column + inColumn, 32, 36, 30);
    corner->setGeometry(column + (columnWidth - 36) / 2, height() - 26, 36, 26);
    // Both buttons need 2 + 60 + 26 = 88 pixels and the close button alone needs 58. A strip 70
    // high therefore keeps close and hides the overlay button, and one 50 high shows neither.
    const bool roomForButtons = height() >= 2 + 60 + 26;
    overlayButton->setVisible(roomForButtons);
    closeButton->setVisible(height() >= 2 + 30 + 26);
}

// Showing the controls raises a faint ground to hoverGroundOpacity; a look that is already more
// opaque keeps its own value. The stored look is not touched, so the ground falls back when the
// controls hide.
double OverlaySurface::groundOpacity() const
{
    const double opacity = m_look.opacity();
    return controlsShown() ? std::max(opacity, hoverGroundOpacity) : opacity;
}

// Overlay mode turns a hover into no hover. Unchanged results return early, so a repeated enter
// event does not restart the fade.
void OverlaySurface::setHovering(bool hovering)
{
    const bool next = hovering && !m_overlay;
    if (next == m_hovering)
        return;
    m_hovering = next;
    refreshControls();
}

// Brings ground, controls and fade into line with controlsShown(). It must be called after
// m_hovering or m_overlay changes, as it reads the state and does not take it as an argument.
void OverlaySurface::refreshControls()
{
    const bool shown = controlsShown();
    m_ground->setOpacity(groundOpacity());
    // Opacity 0 hides the controls but does not stop them from taking input, so the layer is made
    // transparent to the mouse and its children are disabled as well.
    m_controls->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    m_controls->setAccessibleDescription(QString());
    for (QWidget *child : m_controls->findChildren<QWidget *>())
        child->setEnabled(shown);
    m_controlsFade->stop();
    // The fade starts from the opacity now on screen, so turning round midway does not jump:
    // leaving at 0.4 runs from 0.4 down to 0.
    m_controlsFade->setStartValue(m_controlsOpacity->opacity());
    m_controlsFade->setEndValue(shown ? 1.0 : 0.0);
    m_controlsFade->start();
    update();
}

void OverlaySurface::enterEvent(QEnterEvent *)
{
    setHovering(true);
}

void OverlaySurface::leaveEvent(QEvent *)
{
    setHovering(false);
}

// Escape closes with or without modifiers, while the size keys need Control or Meta. Keys that
// match nothing go to QWidget, which leaves them unaccepted so that a parent can have them.
void OverlaySurface::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_inputs.onClose)
            m_inputs.onClose();
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (!(modifiers & (Qt::ControlModifier | Qt::MetaModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    const int key = event->key();
    // Either the key code or the typed text is enough, so a keyboard layout that puts plus on
    // another key still works. From a scale of 1.0 this asks for 1.1.
    if (key == Qt::Key_Equal || key == Qt::Key_Plus || text == u"=" || text == u"+")
        setTextScale(m_look.fontScale() + 0.1);
    else if (key == Qt::Key_Minus || text == u"-")
        setTextScale(m_look.fontScale() - 0.1);
    else if (key == Qt::Key_0 || text == u"0")
        setTextScale(1.0);
    else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// The new look shows at once and is stored in the background. If copyWith() yields the same look,
// as with a reset at 1.0, nothing is redrawn or written.
void OverlaySurface::setTextScale(double scale)
{
    const StripLook next = m_look.copyWith(StripLookValues{.fontScale = scale});
    if (next == m_look)
        return;
    takeLook(next);
    detach(StripKeeper::keepLook(m_engine, next), u"strip look"_s);
}

void OverlaySurface::resizeEvent(QResizeEvent *)
{
    placeLayers();
}

// Focus is taken on each show so that the keys work, but the place is restored on the first one
// alone; showing the strip again leaves it where it stands.
void OverlaySurface::showEvent(QShowEvent *)
{
    setFocus(Qt::OtherFocusReason);
    if (m_started)
        return;
    m_started = true;
    // After the first frame: the strip goes where it stood on its display.
    const QPointer<OverlaySurface> self(this);
    // The timer is dropped if the surface is destroyed before it fires; from then on the coroutine
    // relies on its own guarded pointer.
    QTimer::singleShot(0, this, [self] { detach(restorePlace(self), u"strip place"_s); });
}

void OverlaySurface::paintEvent(QPaintEvent *)
{
    // The ground paints the strip; the border shows with the controls.
    QPainter painter(this);
    if (controlsShown()) {
        QColor border(Qt::white);
        border.setAlphaF(0.2f);
        painter.setPen(QPen(border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

// Changes the screen only: storing the look is left to setTextScale(), and repeating the ground
// key to restoreLook() and applySent().
void OverlaySurface::takeLook(const StripLook &look)
{
    m_look = look;
    m_ground->setOpacity(groundOpacity());
    refreshText();
}

// The look's opacity is not part of these calls, because the ground widget draws it. They are
// repeated whenever a loaded or sent look replaces the current one.
void OverlaySurface::reassertGround()
{
    const std::shared_ptr<ChannelEndpoint> &endpoint = m_engine.endpoint();
    detach(OverlayWindowChannel::setOpacity(endpoint, m_inputs.windowId), u"strip opacity"_s);
    detach(OverlayWindowChannel::setGroundKey(endpoint, m_inputs.windowId), u"strip ground key"_s);
}

// Reads the stored look and overlay flag, at the start and on a plain "reloadLook". Since the
// values come from the store, applyOverlay() is used and not setOverlay(), which would write them
// again.
void OverlaySurface::restoreLook()
{
    const StoredStripLook stored = StripLookStore::load(&m_engine);
    if (stored.look != m_look) {
        takeLook(stored.look);
        reassertGround();
    }
    if (stored.overlay != m_overlay)
        applyOverlay(stored.overlay);
}

// Look and overlay flag are taken independently: a missing, unreadable or unchanged look is passed
// over and the flag is still examined.
void OverlaySurface::applySent(const Value &arguments)
{
    // The sender wrote the preferences already: nothing is written here.
    if (arguments.contains(u"look")) {
        if (const std::optional<StripLook> look = StripLookStore::fromValue(arguments[u"look"]);
            look && *look != m_look) {
            takeLook(*look);
            reassertGround();
        }
    }
    if (const std::optional<bool> on = arguments[u"overlay"].asBool(); on && *on != m_overlay)
        applyOverlay(*on);
}

// The path for changes made by the user: applies the mode and then stores it. Asking for the
// current mode does nothing, so no needless write or report follows.
void OverlaySurface::setOverlay(bool on)
{
    if (on == m_overlay)
        return;
    applyOverlay(on);
    detach(StripKeeper::keepOverlay(m_engine, on), u"strip overlay"_s);
}

// Applies the mode without storing it. The flag has to be set first, because refreshControls() and
// the state sent by report() both read it.
void OverlaySurface::applyOverlay(bool on)
{
    m_overlay = on;
    // Once clicks pass through, the leave event may not arrive, so the hover is cleared by hand;
    // otherwise it could still be set when the mode ends.
    if (on)
        m_hovering = false;
    refreshControls();
    detach(OverlayWindowChannel::setClickThrough(m_engine.endpoint(), on, m_inputs.windowId),
           u"strip click-through"_s);
    detach(report(this), u"strip report"_s);
}

// Handles orders that carry no arguments. "collapse" and "clickThrough" toggle, while "adjust"
// switches overlay mode off and may be repeated without effect. The collapsed state is kept in
// memory and not stored.
void OverlaySurface::control(const QString &method)
{
    if (method == u"collapse") {
        m_collapsed = !m_collapsed;
        refreshText();
    } else if (method == u"clickThrough") {
        setOverlay(!m_overlay);
    } else if (method == u"adjust") {
        setOverlay(false);
    } else if (method == u"reloadLook") {
        restoreLook();
    }
    // "reloadBindings" and anything else: not the strip's.
}

// "reloadLook" has two forms: with arguments it takes the values sent along, and through control()
// it reads the store. Methods not handled here fall through to control().
void OverlaySurface::call(const QString &method, const Value &arguments)
{
    if (method == u"reloadLook")
        applySent(arguments);
    else if (method == u"place")
        placeAt(StripPlacement::decode(arguments));
    else
        control(method);
}

void OverlaySurface::placeAt(std::optional<StripPlacement> placement)
{
    if (!placement)
        return;
    const QPointer<OverlaySurface> self(this);
    // The surface and target are parameters, not captures, because the closure is gone when
    // placeAt() returns, while parameters live on in the coroutine's frame.
    const auto placing = [](QPointer<OverlaySurface> surface, StripPlacement to) -> QCoro::Task<void> {
        const std::shared_ptr<ChannelEndpoint> endpoint = surface->m_engine.endpoint();
        const auto moving = OverlayWindowChannel::setStripPlacement(endpoint, to, surface->m_inputs.windowId);
        co_await moving;
        // The frame is read back from the host, so what gets stored is where the strip really
        // stands and not what was asked for.
        co_await rememberPlace(surface);
    };
    detach(placing(self, *placement), u"strip place"_s);
}

// Builds the whole source anew from the current state. Without a model the script and position
// keep their defaults, and the optional callbacks are skipped when unset. The text area fills in
// width and height itself.
void OverlaySurface::refreshText()
{
    StripTextSource source;
    if (m_inputs.model) {
        source.script = m_inputs.model->script();
        source.position = m_inputs.model->position();
    }
    if (m_inputs.version)
        source.version = m_inputs.version();
    if (m_inputs.wirePosition)
        source.wirePosition = m_inputs.wirePosition();
    source.look = m_look;
    source.font = font();
    source.accent = QColor::fromRgba(desk(this).accent);
    source.collapsed = m_collapsed;
    m_text->setSource(std::move(source));
}

// The host gives edges while the message wants a size: left 100, top 50, right 740, bottom 170
// becomes x 100, y 50, width 640, height 120. Without a placement the message still carries the
// overlay flag.
void OverlaySurface::say(const std::optional<StripPlacement> &placement)
{
    if (!m_inputs.sendStripState)
        return;
    StripState state;
    if (placement)
        state.rect = StripRect{.display = placement->display,
                               .x = placement->left,
                               .y = placement->top,
                               .width = placement->right - placement->left,
                               .height = placement->bottom - placement->top};
    state.overlay = m_overlay;
    m_inputs.sendStripState(state);
}

// Asks the host which display the strip is on, loads the frame kept for that display and moves the
// strip there. With no kept frame it stays put, and its state is reported either way.
QCoro::Task<void> OverlaySurface::restorePlace(QPointer<OverlaySurface> self)
{
    if (!self)
        co_return;
    // Endpoint and id are copied before the first wait, so the later calls do not have to reach
    // through a surface that may be gone.
    const std::shared_ptr<ChannelEndpoint> endpoint = self->m_engine.endpoint();
    const QString id = self->m_inputs.windowId;
    const auto asking = OverlayWindowChannel::getStripPlacement(endpoint, id);
    const std::optional<StripPlacement> placement = co_await asking;
    if (!placement || !self)
        co_return;
    const std::optional<QRectF> frame = self->m_inputs.frames.load(&self->m_engine, placement->display);
    if (frame && self) {
        const StripPlacement to{.display = placement->display,
                                .left = frame->left(),
                                .top = frame->top(),
                                .right = frame->right(),
                                .bottom = frame->bottom()};
        const auto moving = OverlayWindowChannel::setStripPlacement(endpoint, to, id);
        co_await moving;
    }
    co_await report(self);
}

// Stores the strip's current frame under its display and passes it on. If the host gives no
// placement, nothing is stored or sent.
QCoro::Task<void> OverlaySurface::rememberPlace(QPointer<OverlaySurface> self)
{
    if (!self)
        co_return;
    const auto asking = OverlayWindowChannel::getStripPlacement(self->m_engine.endpoint(),
                                                                self->m_inputs.windowId);
    const std::optional<StripPlacement> placement = co_await asking;
    if (!placement || !self)
        co_return;
    const QRectF frame(QPointF(placement->left, placement->top),
                       QPointF(placement->right, placement->bottom));
    // Storing is started first but awaited last, so the state goes out without waiting for the
    // write, which is still seen through if the surface has gone.
    const auto keeping = StripKeeper::keepFrame(self->m_engine, frame, placement->display);
    if (self)
        self->say(placement);
    co_await keeping;
}

// Sends the state without storing a frame. Unlike rememberPlace(), it goes on when the host has no
// placement, so that a change of overlay mode is still told.
QCoro::Task<void> OverlaySurface::report(QPointer<OverlaySurface> self)
{
    if (!self)
        co_return;
    const auto asking = OverlayWindowChannel::getStripPlacement(self->m_engine.endpoint(),
                                                                self->m_inputs.windowId);
    const std::optional<StripPlacement> placement = co_await asking;
    if (self)
        self->say(placement);
}

// The frame is read after the host's move call has finished; reading it sooner could store the
// place the drag started from.
QCoro::Task<void> OverlaySurface::move(QPointer<OverlaySurface> self)
{
    if (!self)
        co_return;
    const auto moving = OverlayWindowChannel::beginDragMove(self->m_engine.endpoint(),
                                                            self->m_inputs.windowId);
    co_await moving;
    co_await rememberPlace(self);
}

} // namespace kestrovale
