#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace kestrovale {

class DeskTooltip;

/// The play control over this computer's file: a round 34 px button of
/// black at 48 % with a white "play". It fades in and out over 140 ms and,
/// hidden, lets the pointer through to the tile.
class MediaTilePlayButton final : public QWidget
{
public:
    static constexpr int size = 34;
    static constexpr int iconSize = 16;
    static constexpr int fadeMs = 140;

    MediaTilePlayButton(std::function<void()> onPlay, QWidget *parent);

    void setShown(bool shown);
    bool shown() const { return m_shown; }
    double opacity() const;
    QVariantAnimation *fade() { return &m_fade; }
    QString tooltipText() const;
    /// A new tooltip text (a change of language).
    void setTooltipText(const QString &text);

    QSize sizeHint() const override { return {size, size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onPlay;
    QVariantAnimation m_fade;
    DeskTooltip *m_tooltip = nullptr;
    bool m_shown = false;
    bool m_pressed = false;
};

} // namespace kestrovale
