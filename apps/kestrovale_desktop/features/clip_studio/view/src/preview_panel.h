#pragma once

#include <QPointer>
#include <QWidget>

namespace kestrovale {

class DesktopEditorController;
class DeskIconButton;
class PreviewStage;
class TransportPlay;
class VideoPlaybackController;

/// The middle of the editor: the stage (inset 24, of the project's aspect,
/// as large as fits) with the player's picture, the captions, the badges
/// and the play glyph, and below it the transport row. While captions
/// exist, pressing and dragging on the stage places them.
class PreviewPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stageInset = 24;
    static constexpr int transportHeight = 52;

    explicit PreviewPanel(DesktopEditorController &controller, QWidget *parent = nullptr);
    ~PreviewPanel() override;

    void refresh();
    PreviewStage *stage() const { return m_stage; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeStage();
    void refreshSurface();
    void placeCaptions(QPointF at);

    DesktopEditorController &m_controller;
    PreviewStage *m_stage;
    QWidget *m_transport;
    DeskIconButton *m_prev;
    TransportPlay *m_play;
    DeskIconButton *m_next;
    QWidget *m_times;
    /// The player the stage's surface shows, so ticks do not rebuild it.
    QPointer<VideoPlaybackController> m_surfacePlayer;
    bool m_dragging = false;
};

} // namespace kestrovale
