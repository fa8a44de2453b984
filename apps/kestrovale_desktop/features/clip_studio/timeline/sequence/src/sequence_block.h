#pragma once

#include "kestrovale/editor/media_source.h"

#include <QPoint>
#include <QWidget>

class QMimeData;

namespace kestrovale {

class DesktopEditorController;
class PipelineFilmstrip;

namespace sequence {

/// The MIME type of a dragged block: its index in the sequence as decimal text.
inline constexpr char blockMimeType[] = "application/x-kestrovale-sequence-block";
QMimeData *blockMimeData(int index);
/// The index a drag carries; none when it is not a block's.
std::optional<int> draggedBlockIndex(const QMimeData *mime);

/// The name a block and its drag card show: the display name, else the path.
QString blockName(const MediaSource &clip);
/// The block's colour: its hue from the clip's id.
QColor blockColor(const QString &clipId);

/// The block of the clip at one position of the sequence: its frames on the
/// block colour with the name over their lower part, outlined in the accent
/// while it is the active clip. A tap selects the clip; any move with the
/// button held drags it (as a card, the block left at 35 % opacity), and a
/// block dropped on another moves to the other's place.
class SequenceBlock final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 120;
    static constexpr int cardHeight = 44;

    SequenceBlock(DesktopEditorController &controller, QWidget *parent = nullptr);
    ~SequenceBlock() override;

    void setClip(int index, MediaSource clip, bool active);
    int index() const { return m_index; }
    const MediaSource &clip() const { return m_clip; }
    bool isActive() const { return m_active; }
    /// A drag of another block hovers over this one.
    bool isDropTarget() const { return m_dropTarget; }
    PipelineFilmstrip *filmstrip() const { return m_filmstrip; }

    /// The card that follows the pointer while the block is dragged, at the
    /// screen's pixel ratio, with room for its shadow around it.
    QPixmap dragCard(qreal pixelRatio) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class Overlay;

    void startDrag(QPoint grabbedAt);
    bool accepts(const QMimeData *mime) const;
    void setDropTarget(bool target);

    DesktopEditorController &m_controller;
    int m_index = -1;
    MediaSource m_clip;
    bool m_active = false;
    bool m_dropTarget = false;
    std::optional<QPoint> m_pressedAt;
    PipelineFilmstrip *m_filmstrip;
    Overlay *m_overlay;
};

} // namespace sequence
} // namespace kestrovale
