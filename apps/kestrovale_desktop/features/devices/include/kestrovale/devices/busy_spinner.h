#pragma once

#include <QRgb>
#include <QVariantAnimation>
#include <QWidget>

namespace kestrovale {

/// A small spinning arc that says work is under way: 18 by 18 and stroke 2
/// unless told otherwise, one turn a second, for as long as it exists.
class BusySpinner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 18;

    explicit BusySpinner(QRgb color, QWidget *parent = nullptr);
    /// A spinner `edge` wide with a line `stroke` wide.
    BusySpinner(QRgb color, int edge, double stroke, QWidget *parent = nullptr);

    QVariantAnimation *spin() { return &m_spin; }

    QSize sizeHint() const override { return {m_edge, m_edge}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb m_color;
    int m_edge = side;
    double m_stroke = 2;
    QVariantAnimation m_spin;
};

} // namespace kestrovale
