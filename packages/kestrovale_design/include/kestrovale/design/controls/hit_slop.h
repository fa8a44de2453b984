#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

class QWidget;

namespace kestrovale {

/// Lets a small control be hit from around it without changing its layout:
/// presses that land in its reach (outside its box) are routed to the point of
/// the box nearest to them. The reach grows the box vertically to the 44-pixel
/// minimum touch target, and horizontally the same way, or, with `startOnly`,
/// by 13 on the start side only (left in left-to-right text). An event filter
/// on the control's parent (moved along when the control is reparented); a
/// sibling lying over the reach keeps its own presses. Owned by the control.
class HitSlop : public QObject
{
public:
    static constexpr double minimumTarget = 44.0;
    static constexpr double startReach = 13.0;

    static HitSlop *attach(QWidget *target, bool startOnly);

    bool startOnly() const { return m_startOnly; }
    /// The reach in the control's own coordinates.
    QRectF reach() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HitSlop(QWidget *target, bool startOnly);
    void watchParent();
    bool route(QEvent *event);

    QWidget *m_target;
    bool m_startOnly;
    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_routedTo;
};

} // namespace kestrovale
