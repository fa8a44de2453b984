#pragma once

#include <QBrush>
#include <QMargins>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace kestrovale {

/// A row that scrolls sideways within its insets and fades out, over 28 pixels
/// (at most half the width), at each edge beyond which some of it is hidden; an
/// edge with nothing beyond it stays opaque. The start edge is the right one in
/// right-to-left layouts. The row keeps taking clicks.
class EdgeFadeScroll : public QWidget
{
public:
    static constexpr double fadeWidth = 28;

    /// Takes ownership of `row`.
    EdgeFadeScroll(QWidget *row, QMargins insets, QWidget *parent = nullptr);

    QWidget *row() const { return m_row; }
    double scrollOffset() const { return m_offset; }
    /// Clamped to 0..`maxScrollOffset`; 0 shows the row's start.
    void setScrollOffset(double offset);
    double maxScrollOffset() const;

    /// Content hidden before the start edge (more than half a pixel scrolled).
    bool hiddenBeforeStart() const { return m_before; }
    /// Content hidden past the end edge.
    bool hiddenPastEnd() const { return m_after; }
    /// How often the mask was rebuilt: only when one of the two flags changes.
    int maskRebuilds() const { return m_rebuilds; }
    /// The alpha mask in force; no brush while neither edge fades.
    QBrush mask() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layOutRow();
    void measure(bool force = false);
    void rebuildMask();

    QWidget *m_viewport;
    QWidget *m_row;
    QMargins m_insets;
    QGraphicsOpacityEffect *m_effect;
    double m_offset = 0;
    bool m_before = false;
    bool m_after = false;
    int m_rebuilds = 0;
};

} // namespace kestrovale
