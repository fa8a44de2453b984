#pragma once

#include <QWidget>

namespace kestrovale {

class HoverBuilder;

/// The base of the painted desk controls: the hovered and pressed flags, the
/// pointing-hand cursor while the control is active (the deferred cursor,
/// `unsetCursor()`, otherwise), no keyboard focus (screens bind shortcuts
/// themselves), and taps: a left press and its release inside the control.
/// A control keeps its fields, repaints in its setters and reads its colours
/// when it paints; nothing is rebuilt.
class DeskControl : public QWidget
{
    Q_OBJECT

public:
    explicit DeskControl(QWidget *parent = nullptr);
    ~DeskControl() override;

    bool isHovered() const;
    bool isPressed() const { return m_pressed; }
    /// Whether a tap does something (and the pointing hand shows).
    bool isActive() const { return m_active; }
    HoverBuilder *hover() const { return m_hover; }
    /// Whether the control sits under a desk palette yet: a control made
    /// before it is placed reads its colours on its first paint.
    bool hasPalette() const;

protected:
    /// An inactive control shows the deferred cursor and hears no taps, unless
    /// `keepClickCursor` (a toggle without a change callback keeps the hand).
    void setActive(bool active, bool keepClickCursor = false);
    /// A completed tap on an active control, where it was released.
    virtual void tapped(QPointF at) { Q_UNUSED(at) }
    /// Hovered or pressed changed; the widget is repainted already.
    virtual void interactionChanged() {}

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void setPressed(bool pressed);

    HoverBuilder *m_hover;
    bool m_pressed = false;
    bool m_active = true;
};

} // namespace kestrovale
