/*
 * Lays out the ruler, lanes, caption chips, trim shading, handles and playhead on one wide
 * surface, and turns pointer input into controller calls. rebuild() takes in a changed source,
 * zoom, theme scope or viewport width, then place() positions the children from a single
 * TimelineGeometry. The event filter sends presses to a small state machine, which goes from
 * pending to horizontal or vertical, and wheel and pinch events to panning and zooming. Scroll
 * jumps after a zoom or a change of source are queued, because they need the surface width that
 * place() sets.
 */
#include "timeline_track.h"

#include "caption_cue_chip.h"
#include "handle.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/canvas/pipeline_filmstrip.h"
#include "kestrovale/editor/canvas/waveform_strip.h"
#include "playhead_marker.h"
#include "ruler_painter.h"
#include "trim_painter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace kestrovale {

namespace {

// The upper limit in zoomAtPointer(); the lower one is 1, where the content is as wide as the
// viewport.
constexpr double maximumZoom = 16;
constexpr QRgb laneGround = 0xFF0E0E10;
constexpr QRgb waveformTop = 0xFFBFE0FF;
constexpr QRgb waveformBottom = 0xFF4F8FD0;
/// Qt reports a wheel notch as 120; a notch pans as far as a scroll bar's.
constexpr double pixelsPerAngleUnit = 0.5;

double milliseconds(std::chrono::microseconds time)
{
    return double(time.count()) / 1000.0;
}

bool zoomModifier(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ControlModifier | Qt::MetaModifier);
}

} // namespace

TimelineTrack::TimelineTrack(DesktopEditorController &controller, std::shared_ptr<TimerSource> timers,
                             QWidget *parent)
    : QScrollArea(parent), m_controller(controller), m_timers(std::move(timers))
{
    setObjectName(QStringLiteral("timelineTrack"));
    setFrameShape(QFrame::NoFrame);
    // Hidden, but the horizontal bar still holds the range and value that jumpTo() and the zoom
    // anchoring work with.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keys belong to the editor's shortcuts, not to the scroll area.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);

    m_surface = new QWidget;
    m_surface->setObjectName(QStringLiteral("timelineSurface"));
    m_surface->setAutoFillBackground(false);
    m_ruler = new RulerPainter(m_surface);
    m_filmstrip = new PipelineFilmstrip(m_surface);
    // Lets a press on the lane reach the surface, where the event filter handles it; the waveform
    // needs the same.
    m_filmstrip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_waveform = new WaveformStrip(m_surface);
    m_waveform->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_waveform->setBackground(QColor::fromRgba(laneGround));
    m_waveform->setGradient(QColor::fromRgba(waveformTop), QColor::fromRgba(waveformBottom));
    m_trim = new TrimPainter(m_surface);
    m_trim->setObjectName(QStringLiteral("timelineTrim"));
    m_inHandle = new Handle(m_surface);
    m_inHandle->setObjectName(QStringLiteral("timelineInHandle"));
    m_outHandle = new Handle(m_surface);
    m_outHandle->setObjectName(QStringLiteral("timelineOutHandle"));
    m_playhead = new PlayheadMarker(m_surface);
    m_playhead->setObjectName(QStringLiteral("timelinePlayhead"));
    // The scroll area takes ownership of the surface here. It must not resize it, since place()
    // derives the width from the zoom.
    setWidget(m_surface);
    setWidgetResizable(false);
    m_surface->installEventFilter(this);
    viewport()->installEventFilter(this);
}

TimelineTrack::~TimelineTrack()
{
    // The timer's callback captures this, and the shared timer source may outlive the track.
    cancelPressDelay();
}

void TimelineTrack::cancelPressDelay()
{
    // The id is cleared as it is handed over, so calling this with no delay running does nothing.
    if (m_pressDelay)
        m_timers->cancel(*std::exchange(m_pressDelay, std::nullopt));
}

double TimelineTrack::durationMs() const
{
    return double(wholeMilliseconds(m_controller.duration()));
}

double TimelineTrack::playheadMs() const
{
    return milliseconds(m_controller.activeLocalPlayhead());
}

TimelineGeometry TimelineTrack::geometryAt(double contentWidth) const
{
    return TimelineGeometry{QSizeF(contentWidth, geometryHeight), durationMs(), {}};
}

TimelineGeometry TimelineTrack::contentGeometry() const
{
    return geometryAt(m_viewportWidth * m_controller.zoom());
}

void TimelineTrack::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    rebuild();
}

void TimelineTrack::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    rebuild();
}

void TimelineTrack::rebuild()
{
    // Made before it is placed in a window: the first pass comes with the show.
    DeskThemeScope *scope = DeskThemeScope::of(this);
    if (!scope)
        return;
    if (scope != m_themeScope) {
        // The painters are handed their colours: a new palette hands them again.
        if (m_themeScope)
            disconnect(m_themeScope, nullptr, this, nullptr);
        m_themeScope = scope;
        // place() is enough here, as a new palette changes neither the zoom nor the source.
        connect(scope, &DeskThemeScope::colorsChanged, this, &TimelineTrack::place);
    }
    const double width = viewport()->width();
    m_viewportWidth = width;
    const double zoom = m_controller.zoom();

    if (m_controller.selectedId() != m_sourceId) {
        m_sourceId = m_controller.selectedId();
        // Another source starts at its beginning, once its content is laid out.
        QMetaObject::invokeMethod(
            this, [this] { jumpTo(0); }, Qt::QueuedConnection);
    }
    if (zoom != m_zoom) {
        const double before = m_zoom;
        m_zoom = zoom;
        if (m_pointerZoom) {
            // The pointer's own jump keeps the time under it in place.
            m_pointerZoom = false;
        } else {
            // A zoom from elsewhere keeps the playhead where it was on screen,
            // or brings it to the nearer edge when it was out of view.
            const double offset = horizontalScrollBar()->value();
            // A playhead at content x 900 with an offset of 600 stands at 300 in the view. If the
            // new zoom puts it at 1800, the queued jump goes to 1500 and it stands at 300 again.
            // The offset is read now, before place() resizes the surface and with it the scroll
            // range.
            const double anchor = std::clamp(geometryAt(width * before).xForMs(playheadMs()) - offset, 0.0,
                                             width);
            QMetaObject::invokeMethod(
                this,
                [this, anchor, zoom] {
                    // The width is read when the queued call runs, so a resize in the meantime is
                    // taken into account.
                    if (m_viewportWidth > 0)
                        jumpTo(geometryAt(m_viewportWidth * zoom).xForMs(playheadMs()) - anchor);
                },
                Qt::QueuedConnection);
        }
    }
    place();
}

void TimelineTrack::place()
{
    const DeskColors &colors = desk(this);
    const double contentWidth = m_viewportWidth * m_controller.zoom();
    // The widget needs whole pixels, while the geometry keeps the exact width: 801.5 gives a
    // surface of 802.
    const int surfaceWidth = int(std::ceil(contentWidth));
    const int surfaceHeight = viewport()->height();
    m_surface->resize(surfaceWidth, surfaceHeight);
    const TimelineGeometry geometry = geometryAt(contentWidth);
    // Leaves 10 px free on either side, matching the x of 10 given to both lanes; a surface
    // narrower than 20 px gets an empty lane, not a negative width.
    const int laneWidth = std::max(0, surfaceWidth - 20);

    m_ruler->setGeometry(0, 0, surfaceWidth, rulerHeight);
    m_ruler->setInputs({.spanMs = geometry.durationMs,
                        .inset = geometry.hit.inset,
                        .labelColor = colors.text2,
                        .tickColor = colors.hairline});

    const std::optional<MediaSource> source = m_controller.selectedSource();
    const bool video = source && source->kind == MediaKind::video;
    m_filmstrip->setVisible(video);
    m_filmstrip->setGeometry(10, videoLaneTop, laneWidth, videoLaneHeight);
    if (video) {
        FilmstripSettings settings;
        settings.pipeline = m_controller.pipeline();
        settings.path = source->path;
        settings.span = m_controller.duration();
        settings.start = std::chrono::microseconds{0};
        settings.frameCount = 12;
        settings.frameWidth = 96;
        settings.background = QColor::fromRgba(laneGround);
        // place() also runs when nothing but the playhead has moved, so the settings are handed
        // over only if one of them differs. A setting added above has to be added to this
        // comparison too, or a change to it alone would not reach the filmstrip.
        const FilmstripSettings &shown = m_filmstrip->settings();
        if (shown.pipeline != settings.pipeline || shown.path != settings.path || shown.span != settings.span
            || shown.start != settings.start || shown.frameCount != settings.frameCount
            || shown.frameWidth != settings.frameWidth || shown.background != settings.background)
            m_filmstrip->setSettings(std::move(settings));
    }

    m_waveform->setGeometry(10, audioLaneTop, laneWidth, audioLaneHeight);
    const std::optional<AudioWaveformData> &levels = m_controller.waveform();
    if (!levels)
        m_waveformData.reset();
    else if (!m_waveformData || *m_waveformData != *levels)
        m_waveformData = std::make_shared<const AudioWaveformData>(*levels);
    // Compares pointers, not samples. That is enough because m_waveformData is replaced just when
    // the controller's levels differ from it.
    if (m_waveform->data() != m_waveformData)
        m_waveform->setData(m_waveformData);

    const CaptionTrack &captions = m_controller.project().captions;
    // The cue `cueAt` answers, by place: two equal cues are not both active.
    const std::chrono::microseconds now = m_controller.activeLocalPlayhead();
    // Stays -1 when no cue covers the playhead, which matches no index below and so marks no chip
    // as current.
    qsizetype current = -1;
    for (qsizetype index = 0; index < captions.cues.size() && current < 0; ++index)
        if (captions.cues[index].range().contains(now))
            current = index;
    // Chips are reused: the list is cut or extended to the number of cues, so that a chip and its
    // cue share an index below. Going from five cues to three deletes the last two chips and
    // refills the others.
    while (m_chips.size() > captions.cues.size())
        delete m_chips.takeLast();
    while (m_chips.size() < captions.cues.size()) {
        auto *chip = new CaptionCueChip(m_surface);
        chip->setObjectName(QStringLiteral("timelineCue%1").arg(m_chips.size()));
        // Qt keeps a child hidden when it is added to a parent that is already visible, until it
        // is shown.
        chip->show();
        m_chips.append(chip);
    }
    for (qsizetype index = 0; index < captions.cues.size(); ++index) {
        const CaptionCue &cue = captions.cues[index];
        const double left = geometry.xForMs(milliseconds(cue.range().start));
        const double right = geometry.xForMs(milliseconds(cue.range().end));
        // A very short cue keeps a minimum width, so its chip can reach past the cue's end.
        const double chipWidth = std::max(CaptionCueChip::minimumWidth, right - left);
        m_chips[index]->setGeometry(int(std::lround(left)), captionLaneTop, int(std::lround(chipWidth)),
                                    captionLaneHeight);
        m_chips[index]->setCue(cue.text(), index == current);
    }

    const std::optional<TimeRange> &trim = m_controller.trimRange();
    // The shading needs hasTrim() as well as a range, while the handles below need just the range,
    // so they can stand there without any shading.
    const bool shaded = trim && m_controller.hasTrim();
    m_trim->setVisible(shaded);
    m_trim->setGeometry(0, rulerHeight, surfaceWidth, std::max(0, surfaceHeight - rulerHeight));
    if (trim)
        m_trim->setInputs({.geometry = geometry, .trim = *trim, .accent = colors.accent});
    m_inHandle->setVisible(trim.has_value());
    m_outHandle->setVisible(trim.has_value());
    if (trim) {
        m_inHandle->place(geometry.xForMs(double(wholeMilliseconds(trim->start))), colors.accent);
        m_outHandle->place(geometry.xForMs(double(wholeMilliseconds(trim->end))), colors.accent);
    }
    m_playhead->place(geometry.xForMs(playheadMs()), surfaceHeight, colors.accent);

    // Later bands lie over earlier ones.
    for (CaptionCueChip *chip : std::as_const(m_chips))
        chip->raise();
    // A new chip starts on top of its siblings, so the shading, handles and playhead are raised
    // again on each pass.
    m_trim->raise();
    m_inHandle->raise();
    m_outHandle->raise();
    m_playhead->raise();
}

void TimelineTrack::jumpTo(double offset)
{
    QScrollBar *bar = horizontalScrollBar();
    // The bar's maximum belongs to the surface as last laid out, so a jump made before place()
    // would be cut off at the old range.
    bar->setValue(std::clamp(int(std::lround(offset)), 0, bar->maximum()));
}

bool TimelineTrack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_surface && watched != viewport())
        return QScrollArea::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Presses count on the surface alone, where positions are in content coordinates. Whatever
        // breaks out of the switch goes on to QScrollArea's own filter, which follows the
        // content's resizes.
        if (watched != m_surface || mouse->button() != Qt::LeftButton)
            break;
        onPress(mouse->position());
        return true;
    }
    case QEvent::MouseMove:
        if (watched != m_surface)
            break;
        onMove(static_cast<QMouseEvent *>(event)->position());
        return true;
    case QEvent::MouseButtonRelease:
        if (watched != m_surface || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        onRelease();
        return true;
    case QEvent::Wheel:
    case QEvent::NativeGesture: {
        // Wheel and native gesture events share this base class, so one cast serves both. mapTo()
        // takes the scroll offset out of a surface position and leaves a viewport position as it
        // is.
        const QPointF at = static_cast<QSinglePointEvent *>(event)->position();
        // Accepted, or Qt hands the same turn to the viewport as well.
        const bool handled = onPointerSignal(event, widget->mapTo(viewport(), at));
        event->setAccepted(handled);
        return handled;
    }
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

void TimelineTrack::onPress(QPointF at)
{
    m_press = Press::pending;
    m_pressAt = at;
    m_tapped = false;
    cancelPressDelay();
    // Scrubs if the press is still pending when the delay ends. The id is dropped first because
    // the timer has fired, and the press stays pending, so a drag can still grow out of it.
    m_pressDelay = m_timers->singleShot(pressDelay, [this] {
        m_pressDelay.reset();
        if (m_press == Press::pending && !m_tapped)
            tap();
    });
}

void TimelineTrack::onMove(QPointF at)
{
    if (m_press == Press::pending) {
        const QPointF moved = at - m_pressAt;
        const int slop = QApplication::startDragDistance();
        // Both axes must be under the slop to keep waiting. With a slop of 10, a move of (6, 4)
        // waits, (12, 5) becomes a horizontal drag and (5, 12) a vertical one, which does nothing
        // further; a tie counts as horizontal.
        if (std::abs(moved.x()) < slop && std::abs(moved.y()) < slop)
            return;
        cancelPressDelay();
        if (std::abs(moved.x()) < std::abs(moved.y())) {
            m_press = Press::vertical;
            return;
        }
        // The drag grabs what lay under the press, not under the pointer
        // once it has moved past the slop.
        m_press = Press::horizontal;
        m_dragTarget = contentGeometry().pickTarget(m_controller.trimRange(), m_pressAt.x(), m_pressAt.y());
        // Applied at the press point first; the move that crossed the slop follows below in the
        // same call.
        apply(m_pressAt.x());
    }
    if (m_press == Press::horizontal && m_dragTarget)
        apply(at.x());
}

void TimelineTrack::onRelease()
{
    cancelPressDelay();
    // A press released before the delay ends scrubs here. m_tapped keeps one that the timer has
    // already handled from scrubbing twice.
    if (m_press == Press::pending && !m_tapped)
        tap();
    m_press = Press::none;
    m_dragTarget.reset();
}

void TimelineTrack::tap()
{
    m_tapped = true;
    // Uses the point of the press, so small movements within the slop do not shift the time.
    const auto time = nearestWholeMilliseconds(contentGeometry().msForX(m_pressAt.x()));
    m_controller.scrubActiveLocal(time);
}

void TimelineTrack::apply(double x)
{
    // The mapping is made anew for each step, so a drag stays right if the zoom or the viewport
    // width changes under it.
    const auto time = nearestWholeMilliseconds(contentGeometry().msForX(x));
    switch (m_dragTarget.value_or(TimelineDragTarget::playhead)) {
    case TimelineDragTarget::trimStart:
        m_controller.setInPoint(time);
        break;
    case TimelineDragTarget::trimEnd:
        m_controller.setOutPoint(time);
        break;
    case TimelineDragTarget::playhead:
        m_controller.scrubActiveLocal(time);
        break;
    }
}

bool TimelineTrack::onPointerSignal(QEvent *event, QPointF inViewport)
{
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint pixels = wheel->pixelDelta();
        // Exact pixels are preferred where the device reports them. Otherwise a notch of 120
        // becomes 60 px, and a turn of -120 pans 60 px toward the end.
        const QPointF delta = pixels.isNull() ? QPointF(wheel->angleDelta()) * pixelsPerAngleUnit
                                              : QPointF(pixels);
        if (zoomModifier(wheel->modifiers())) {
            // Qt counts a turn away from the user as positive: that is "up".
            zoomAtPointer(inViewport.x(), delta.y() > 0 ? wheelZoomFactor : 1.0 / wheelZoomFactor);
        } else {
            // Qt's deltas grow toward the start; panning counts toward the end.
            panBy(delta.x() != 0 ? -delta.x() : -delta.y());
        }
        return true;
    }
    auto *gesture = static_cast<QNativeGestureEvent *>(event);
    // Other gestures are reported as unhandled, and eventFilter() then lets them travel on.
    if (gesture->gestureType() != Qt::ZoomNativeGesture)
        return false;
    // Each step reports its change of magnification: 0.1 is 10 % larger.
    zoomAtPointer(inViewport.x(), 1.0 + gesture->value());
    return true;
}

void TimelineTrack::panBy(double pixels)
{
    jumpTo(horizontalScrollBar()->value() + pixels);
}

void TimelineTrack::zoomAtPointer(double x, double factor)
{
    if (!(m_viewportWidth > 0))
        return;
    const double zoom = m_controller.zoom();
    // At zoom 1 a step outward is clamped back to 1, so the comparison below ends the call without
    // touching the controller.
    const double next = std::clamp(zoom * factor, 1.0, maximumZoom);
    if (next == zoom)
        return;
    const double offset = horizontalScrollBar()->value();
    // Uses m_zoom, the zoom last laid out, because the scroll offset belongs to that layout. With
    // the pointer at 200 and an offset of 100, this is the time at content x 300; if the new zoom
    // puts it at 334, the queued jump goes to 134.
    const double time = geometryAt(m_viewportWidth * m_zoom).msForX(x + offset);
    // Must be set before setZoom(), as the rebuild() that follows the change reads it to leave out
    // the playhead anchoring.
    m_pointerZoom = true;
    m_controller.setZoom(next);
    QMetaObject::invokeMethod(
        this, [this, time, x] { jumpTo(contentGeometry().xForMs(time) - x); }, Qt::QueuedConnection);
}

} // namespace kestrovale
