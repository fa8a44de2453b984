#pragma once

#include <QRgb>
#include <QWidget>

namespace kestrovale {

/// A trim handle: a bar in the accent with a light grip, centred on its x.
/// Takes no pointer input; the track decides what a press grabs.
class Handle final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barWidth = 12;
    static constexpr int top = 24;
    static constexpr int barHeight = 60;

    explicit Handle(QWidget *parent = nullptr);

    /// Moves the bar to be centred on `x`; repaints only on another colour.
    void place(double x, QRgb color);
    double centreX() const { return m_x; }
    QRgb color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_x = 0;
    QRgb m_color = 0;
};

} // namespace kestrovale
