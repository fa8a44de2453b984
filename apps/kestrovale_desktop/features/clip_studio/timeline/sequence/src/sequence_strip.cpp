#include "kestrovale/clip_studio/sequence_strip.h"

#include "clip_waveform.h"
#include "sequence_block.h"
#include "sequence_geometry.h"
#include "sequence_ruler.h"
#include "volume_automation.h"

#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kestrovale {

using namespace sequence;

namespace {

constexpr QRgb lightGround = 0xFFFFFFFF;
constexpr QRgb darkGround = 0xFF242426;
/// Pixels a wheel notch (120 eighths of a degree) pans without pixel deltas.
constexpr double pixelsPerNotch = 60;

/// The 2 px accent line at the playhead; it takes no pointer input.
class PlayheadLine final : public QWidget
{
public:
    explicit PlayheadLine(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(desk(this).accent));
    }
};

} // namespace

struct SequenceStrip::Private {
    explicit Private(DesktopEditorController &editor) : controller(editor) {}

    DesktopEditorController &controller;
    QScrollArea *scroll = nullptr;
    QWidget *content = nullptr;
    SequenceRuler *ruler = nullptr;
    QList<SequenceBlock *> blocks;
    QList<ClipWaveform *> waveforms;
    VolumeAutomation *lane = nullptr;
    PlayheadLine *playhead = nullptr;
    /// The viewport width and the zoom of the last layout pass.
    double layoutWidth = 0;
    double layoutZoom = 1;
};

SequenceStrip::SequenceStrip(DesktopEditorController &controller, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>(controller))
{
    setFixedHeight(stripHeight);
    d->scroll = new QScrollArea(this);
    d->scroll->setFrameShape(QFrame::NoFrame);
    // The content moves only by the wheel and by the jumps after a zoom.
    d->scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->scroll->setWidgetResizable(false);
    d->scroll->viewport()->setAutoFillBackground(false);
    d->content = new QWidget;
    d->scroll->setWidget(d->content);
    // setWidget fills the content with the window colour; the strip's own
    // ground shows through instead.
    d->content->setAutoFillBackground(false);
    d->ruler = new SequenceRuler(controller, d->content);
    d->lane = new VolumeAutomation(controller, d->content);
    d->playhead = new PlayheadLine(d->content);

    auto *layout = new QVBoxLayout(this);
    // The last pixel is the hairline.
    layout->setContentsMargins(0, 0, 0, stripHeight - contentHeight);
    layout->addWidget(d->scroll);

    // Wheels and pinches reach the strip from wherever the pointer is on
    // it: a widget's own event filter sees them whether or not Qt would
    // pass them up to its parents.
    for (QWidget *part : {static_cast<QWidget *>(this), d->scroll->viewport(), d->content,
                          static_cast<QWidget *>(d->ruler), static_cast<QWidget *>(d->lane)})
        part->installEventFilter(this);
    connect(&controller, &Observable::changed, this, [this] { rebuild(); });
    rebuild();
}

SequenceStrip::~SequenceStrip() = default;

void SequenceStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    rebuild();
}

void SequenceStrip::rebuild()
{
    // Made before it is placed in a window: the first pass comes with the show.
    if (!DeskThemeScope::of(this))
        return;
    const QList<MediaSource> clips = d->controller.sequenceClips();
    while (d->blocks.size() > clips.size()) {
        delete d->blocks.takeLast();
        delete d->waveforms.takeLast();
    }
    const bool adding = clips.size() > d->blocks.size();
    for (int i = 0; i < clips.size(); ++i) {
        const bool active = i == d->controller.sequenceIndex();
        if (i < d->blocks.size()) {
            d->blocks[i]->setClip(i, clips[i], active);
            d->waveforms[i]->setClip(clips[i]);
            continue;
        }
        auto *block = new SequenceBlock(d->controller, d->content);
        block->installEventFilter(this);
        block->setClip(i, clips[i], active);
        block->show();
        d->blocks << block;
        auto *waveform = new ClipWaveform(d->controller.pipeline(), clips[i], d->content);
        waveform->show();
        d->waveforms << waveform;
    }
    if (adding) {
        // New cells go under the lane, and everything under the playhead.
        d->lane->raise();
        d->playhead->raise();
    }
    relayout();
}

void SequenceStrip::relayout()
{
    if (!DeskThemeScope::of(this))
        return;
    const double viewportWidth = d->scroll->viewport()->width();
    const double zoom = d->controller.sequenceZoom();
    d->layoutWidth = viewportWidth;
    d->layoutZoom = zoom;
    const int contentWidth = static_cast<int>(std::lround(viewportWidth * zoom));
    d->content->setFixedSize(contentWidth, contentHeight);

    const int blocksTop = rulerHeight;
    const int waveformsTop = rulerHeight + blockLaneHeight + laneGap;
    d->ruler->setGeometry(0, 0, contentWidth, rulerHeight);
    QList<double> weights;
    for (const ClipWaveform *waveform : std::as_const(d->waveforms))
        weights << cellWeight(DesktopEditorController::clipSpanMs(waveform->clip()));
    const QList<int> edges = cellEdges(weights, contentWidth);
    for (int i = 0; i < d->blocks.size(); ++i) {
        const int left = edges[i];
        const int cellWidth = edges[i + 1] - left;
        d->blocks[i]->setGeometry(left, blocksTop, cellWidth, blockLaneHeight);
        d->waveforms[i]->setGeometry(left, waveformsTop, cellWidth, waveformLaneHeight);
    }
    d->lane->setGeometry(0, waveformsTop, contentWidth, waveformLaneHeight);
    const double totalMs = static_cast<double>(wholeMilliseconds(d->controller.sequenceDuration()));
    const double playheadMs = static_cast<double>(d->controller.displayPlayhead().count()) / 1000;
    const double left = playheadLineLeft(playheadMs, totalMs, contentWidth);
    d->playhead->setGeometry(static_cast<int>(std::lround(left)), 0, 2, contentHeight);
    d->ruler->refresh();
    d->lane->refresh();
}

double SequenceStrip::viewportX(QObject *watched, QPointF position) const
{
    const auto *from = static_cast<const QWidget *>(watched);
    return d->scroll->viewport()->mapFromGlobal(from->mapToGlobal(position)).x();
}

bool SequenceStrip::eventFilter(QObject *watched, QEvent *event)
{
    const bool onViewport = watched == d->scroll->viewport();
    switch (event->type()) {
    case QEvent::Resize:
        if (onViewport)
            relayout();
        return false;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const double x = viewportX(watched, wheel->position());
        if (wheel->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
            zoomAt(x, wheel->angleDelta().y() > 0 ? wheelZoomStep : 1 / wheelZoomStep);
        } else {
            const QPoint pixels = wheel->pixelDelta();
            const QPointF notches = QPointF(wheel->angleDelta()) / 120 * pixelsPerNotch;
            const QPointF delta = pixels.isNull() ? notches : QPointF(pixels);
            // Qt counts a turn away from the user as positive; the content
            // then moves towards its start.
            panBy(-(delta.x() != 0 ? delta.x() : delta.y()));
        }
        wheel->accept();
        return true;
    }
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() != Qt::ZoomNativeGesture)
            return false;
        const double x = viewportX(watched, gesture->position());
        // The event carries the change of scale since its previous one.
        zoomAt(x, 1 + gesture->value());
        gesture->accept();
        return true;
    }
    default:
        return false;
    }
}

void SequenceStrip::panBy(double delta)
{
    QScrollBar *bar = d->scroll->horizontalScrollBar();
    bar->setValue(std::clamp(bar->value() + static_cast<int>(std::lround(delta)), 0, bar->maximum()));
}

void SequenceStrip::zoomAt(double x, double factor)
{
    const auto plan = zoomAtPointer(x, factor, d->layoutWidth, d->controller.sequenceZoom(), d->layoutZoom,
                                    d->scroll->horizontalScrollBar()->value());
    if (!plan)
        return;
    d->controller.setSequenceZoom(plan->zoom);
    // The content takes its new width in this pass; the scroll bar's range
    // is read once that has been laid out.
    const double fraction = plan->fraction;
    QMetaObject::invokeMethod(
        this,
        [this, fraction, x] {
            QScrollBar *bar = d->scroll->horizontalScrollBar();
            bar->setValue(scrollAfterZoom(fraction, d->layoutWidth, d->controller.sequenceZoom(), x,
                                          bar->maximum()));
        },
        Qt::QueuedConnection);
}

void SequenceStrip::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.fillRect(rect(),
                     QColor::fromRgba(colors.brightness == Brightness::dark ? darkGround : lightGround));
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(colors.hairline));
}

} // namespace kestrovale
