#pragma once

#include "kestrovale/library_model/media_tile_look.h"

#include <QWidget>

#include <functional>

namespace kestrovale {

class DeskTooltip;
class SpinningRing;

/// A tile's corner button: a 24 px square of black at 50 % with rounded
/// corners and its icon or progress ring in the middle. A press runs the
/// action given; one without an action shows the look only.
class MediaCornerButton final : public QWidget
{
public:
    static constexpr int size = 24;
    static constexpr int iconSize = 14;
    static constexpr int ringSize = 12;

    MediaCornerButton(std::function<void()> onPress, QWidget *parent);

    void setLook(const MediaCornerLook &look);
    /// Runs its press whatever the look's action (the menu button).
    void actAlways() { m_actsAlways = true; }
    /// Three dots instead of the icon (the menu's button): the icon's bare
    /// round caps all but vanish at this size.
    void drawDots() { m_dots = true; }
    const MediaCornerLook &look() const { return m_look; }
    QString tooltipText() const;
    /// The ring that turns while no fraction is known; null otherwise.
    SpinningRing *spinner() const { return m_spinner; }

    QSize sizeHint() const override { return {size, size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool acts() const;

    std::function<void()> m_onPress;
    MediaCornerLook m_look;
    DeskTooltip *m_tooltip = nullptr;
    SpinningRing *m_spinner = nullptr;
    bool m_pressed = false;
    bool m_actsAlways = false;
    bool m_dots = false;
};

} // namespace kestrovale
