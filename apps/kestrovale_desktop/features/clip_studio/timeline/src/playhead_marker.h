#pragma once

#include <QRgb>
#include <QWidget>

namespace kestrovale {

/// The playhead over the whole track: a small cap over a thin line, both
/// centred on its x, in the accent. Takes no pointer input.
class PlayheadMarker final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int capWidth = 11;
    static constexpr int capHeight = 8;

    explicit PlayheadMarker(QWidget *parent = nullptr);

    void place(double x, int trackHeight, QRgb color);
    double centreX() const { return m_x; }
    QRgb color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_x = 0;
    QRgb m_color = 0;
};

} // namespace kestrovale
