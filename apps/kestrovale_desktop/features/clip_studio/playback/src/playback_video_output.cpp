/*
 * Renders mpv's picture in software into an image kept between frames and signals each finished
 * frame. A new target size draws at once; otherwise drawWaitingFrame() draws when mpv reports a
 * frame. All drawing stops once the context is detached.
 */
#include "kestrovale/clip_studio/playback_video_output.h"

#include <mpv/render.h>

namespace kestrovale {

PlaybackVideoOutput::PlaybackVideoOutput(mpv_render_context *context, QObject *parent)
    : QObject(parent), m_context(context)
{
}

void PlaybackVideoOutput::setTargetSize(QSize size)
{
    if (size == m_targetSize)
        return;
    // Stored first, because draw() takes the image size from it.
    m_targetSize = size;
    if (m_targetSize.isEmpty())
        m_frame = QImage();
    else
        draw();
}

void PlaybackVideoOutput::drawWaitingFrame()
{
    if (!m_context)
        return;
    // The update callback also reports other work; only a frame is drawn.
    if (!(mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME))
        return;
    // Nobody wants pixels, but the frame is still taken from mpv so that playback goes on without
    // waiting for it.
    if (m_targetSize.isEmpty()) {
        int skip = 1;
        mpv_render_param parameters[] = {{MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                         {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, parameters);
        return;
    }
    draw();
}

// Must come before the context is freed; the last image stays readable afterwards.
void PlaybackVideoOutput::detachContext()
{
    m_context = nullptr;
}

void PlaybackVideoOutput::draw()
{
    if (!m_context)
        return;
    // "rgb0" is Format_RGBX8888 byte for byte; QImage's lines are 4-byte
    // aligned, which is the pixel alignment mpv needs.
    if (m_frame.size() != m_targetSize)
        m_frame = QImage(m_targetSize, QImage::Format_RGBX8888);
    int size[2] = {m_frame.width(), m_frame.height()};
    char format[] = "rgb0";
    size_t stride = size_t(m_frame.bytesPerLine());
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                     {MPV_RENDER_PARAM_SW_FORMAT, format},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, m_frame.bits()},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
    // No signal on failure, so views are not told to repaint.
    if (mpv_render_context_render(m_context, parameters) < 0)
        return;
    Q_EMIT frameChanged();
}

} // namespace kestrovale
