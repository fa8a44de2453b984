#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

struct mpv_render_context;

namespace kestrovale {

/// The picture of one player, drawn by libmpv's software renderer into an
/// image of the size its view asks for (device pixels), never larger: mpv
/// scales, keeps the proportions and fills the bars black itself. Without a
/// size every new frame is passed over, so the player's timing goes on
/// while nothing shows it.
class PlaybackVideoOutput : public QObject
{
    Q_OBJECT

public:
    explicit PlaybackVideoOutput(mpv_render_context *context, QObject *parent = nullptr);

    /// The last frame drawn; null before the first one.
    const QImage &frame() const { return m_frame; }
    QSize targetSize() const { return m_targetSize; }
    /// The view's size in device pixels; the current frame is drawn again
    /// at once at a new size. An empty size stops the drawing.
    void setTargetSize(QSize size);
    /// mpv has a frame waiting (on the loop, after its update callback).
    void drawWaitingFrame();
    /// The render context is about to go: nothing is drawn any more.
    void detachContext();

Q_SIGNALS:
    void frameChanged();

private:
    void draw();

    mpv_render_context *m_context = nullptr;
    QSize m_targetSize;
    QImage m_frame;
};

} // namespace kestrovale
