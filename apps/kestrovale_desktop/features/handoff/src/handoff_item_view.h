#pragma once

#include "kestrovale/session/session_media_messages.h"

#include <QWidget>

#include <functional>

namespace kestrovale {

class HandoffSheetState;

/// One offered item the user can pick: a row (texts and audio) or a video
/// tile. It reads its picked mark and its progress from the state when it
/// paints, so an import's progress only repaints it.
class HandoffItemView final : public QWidget
{
public:
    enum class Shape { textRow, audioRow, videoTile };
    static constexpr int tileWidth = 110;
    /// Width to height 0.72.
    static constexpr int tileHeight = 153;
    static constexpr int rowHeight = 40;

    HandoffItemView(HandoffSheetState &state, SessionMediaItem item, Shape shape, QWidget *parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintMark(class QPainter &painter, QPointF centre) const;

    HandoffSheetState &m_state;
    SessionMediaItem m_item;
    Shape m_shape;
};

} // namespace kestrovale
