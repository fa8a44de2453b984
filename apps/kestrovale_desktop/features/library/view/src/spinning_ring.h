#pragma once

#include <QRgb>
#include <QVariantAnimation>
#include <QWidget>

namespace kestrovale {

/// A small ring with a quarter arc turning once every 900 ms, in one colour.
/// It turns only while it is on screen (no animation runs for a ring that
/// is hidden, or whose window is), and under reduced motion it stands
/// still.
class SpinningRing final : public QWidget
{
public:
    static constexpr int turnMs = 900;
    static constexpr double stroke = 2;

    SpinningRing(QRgb color, int size, QWidget *parent = nullptr);

    void setColor(QRgb color);
    bool isTurning() const { return m_turn.state() == QAbstractAnimation::Running; }

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void syncTurning();

    QRgb m_color;
    int m_size;
    QVariantAnimation m_turn;
};

} // namespace kestrovale
