#pragma once

#include <QWidget>

#include <functional>

namespace kestrovale {

class Tween;

/// Shrinks its child while pressed: to `pressedScale` (callers use 0.97 and 0.94)
/// over 120 ms with an ease-out curve, and back to 1 when the press ends. The
/// whole area takes the pointer (the child gets none) and a tap (press and
/// release inside) runs `onTap`. Takes no focus.
class Pressable : public QWidget
{
public:
    static constexpr int scaleMs = 120;

    Pressable(QWidget *child, std::function<void()> onTap, double pressedScale, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    bool isPressed() const { return m_pressed; }
    double pressedScale() const { return m_pressedScale; }
    /// The scale drawn now.
    double currentScale() const;
    Tween *scaleTween() const { return m_scale; }
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setPressed(bool pressed);
    void applyScale();

    QWidget *m_child;
    std::function<void()> m_onTap;
    double m_pressedScale;
    bool m_pressed = false;
    Tween *m_scale;
};

} // namespace kestrovale
