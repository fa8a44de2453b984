#pragma once

#include <QMarginsF>
#include <QString>
#include <QWidget>

namespace kestrovale {

/// The tooltip's window: a translucent frameless tool tip that paints the pop-up
/// shadow, the rounded box and the message, in the colours of the control it
/// belongs to (read at paint time, so a palette change reaches it).
class TooltipBubble : public QWidget
{
public:
    TooltipBubble(const QWidget *anchor, QString message);

    void setMessage(const QString &message);
    /// The box inside the window, clear of the shadow's reach.
    QRectF boxRect() const;
    /// Moves the window so the box sits below (or above) the anchor's centre.
    void placeAt(const QRect &anchorGlobal, const QRect &screen);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();
    QFont messageFont() const;

    const QWidget *m_anchor;
    QString m_message;
    QMarginsF m_reach;
    QSizeF m_boxSize;
};

} // namespace kestrovale
