#pragma once

#include <QPointer>
#include <QWidget>

namespace kestrovale {

class PlaybackVideoOutput;
class VideoPlaybackController;

/// Shows a controller's picture: nothing, at zero size, until the file is
/// `ready`; then the frame scaled to fit inside with its proportions kept,
/// centred, the rest black. It asks the output for frames of its own size
/// in device pixels, so the picture is never drawn larger than shown.
class PlaybackSurface final : public QWidget
{
    Q_OBJECT

public:
    /// `output` may be null (no player): the surface stays empty.
    PlaybackSurface(VideoPlaybackController &controller, PlaybackVideoOutput *output,
                    QWidget *parent = nullptr);
    ~PlaybackSurface() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool showsPicture() const;
    void askForFrames();

    QPointer<VideoPlaybackController> m_controller;
    QPointer<PlaybackVideoOutput> m_output;
    /// What this view last asked the output for.
    QSize m_askedSize;
};

} // namespace kestrovale
