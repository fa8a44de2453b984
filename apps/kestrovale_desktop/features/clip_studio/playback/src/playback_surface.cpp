/*
 * Paints the frame that a video output renders and tells that output how many pixels to render. A
 * change of the controller refreshes the size hint, asks for a frame size and repaints; a new
 * frame only repaints. Resizing and painting ask again, and no request goes out until the
 * controller is ready.
 */
#include "kestrovale/clip_studio/playback_surface.h"

#include "kestrovale/clip_studio/playback_video_output.h"
#include "kestrovale/editor/video_playback_controller.h"

#include <QPainter>

#include <cmath>

namespace kestrovale {

PlaybackSurface::PlaybackSurface(VideoPlaybackController &controller, PlaybackVideoOutput *output,
                                 QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_output(output)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(&controller, &VideoPlaybackController::changed, this, [this] {
        updateGeometry();
        askForFrames();
        update();
    });
    if (output)
        connect(output, &PlaybackVideoOutput::frameChanged, this, qOverload<>(&QWidget::update));
}

// An output whose size differs from m_askedSize serves someone else's request, which is left
// alone.
PlaybackSurface::~PlaybackSurface()
{
    // The output draws for nobody once its last view is gone.
    if (m_output && m_output->targetSize() == m_askedSize)
        m_output->setTargetSize({});
}

bool PlaybackSurface::showsPicture() const
{
    return m_controller && m_output && m_controller->state() == PlaybackState::ready;
}

QSize PlaybackSurface::sizeHint() const
{
    if (!showsPicture())
        return {0, 0};
    const double aspect = m_controller->aspectRatio().value_or(16.0 / 9.0);
    // A 4:3 video gives 480x360, an unknown ratio 480x270.
    return {480, int(std::lround(480 / aspect))};
}

QSize PlaybackSurface::minimumSizeHint() const
{
    return {0, 0};
}

void PlaybackSurface::askForFrames()
{
    if (!m_output)
        return;
    if (!showsPicture())
        return;
    // Device pixels: 400x200 at a ratio of 1.5 asks for 600x300.
    m_askedSize = (QSizeF(size()) * devicePixelRatioF()).toSize();
    m_output->setTargetSize(m_askedSize);
}

void PlaybackSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    askForFrames();
}

void PlaybackSurface::paintEvent(QPaintEvent *)
{
    if (!showsPicture())
        return;
    // The pixel ratio can change without a resize. An unchanged size returns early in
    // setTargetSize, so the repaint that a new frame triggers does not loop.
    askForFrames();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage &frame = m_output->frame();
    if (frame.isNull())
        return;
    // mpv draws the bars into a frame of this size; a frame of an older size
    // (the view was just resized) is fitted the same way until the next one.
    QSizeF fitted = QSizeF(frame.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, frame);
}

} // namespace kestrovale
