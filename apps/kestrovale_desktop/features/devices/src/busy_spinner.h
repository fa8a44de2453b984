#pragma once

#include <QRgb>
#include <QVariantAnimation>
#include <QWidget>

namespace kestrovale {

/// A small spinning arc that says work is under way: 18 by 18, stroke 2,
/// one turn a second, for as long as it exists.
class BusySpinner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 18;

    explicit BusySpinner(QRgb color, QWidget *parent = nullptr);

    QVariantAnimation *spin() { return &m_spin; }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb m_color;
    QVariantAnimation m_spin;
};

} // namespace kestrovale
