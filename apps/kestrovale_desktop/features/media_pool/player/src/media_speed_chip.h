#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <functional>

namespace kestrovale {

/// The speed chip: the speed with "×", in the primary colour away from
/// normal speed and the secondary one at it, with a hover fill; a tap
/// advances the speed while the chip is active.
class MediaSpeedChip final : public DeskControl
{
    Q_OBJECT

public:
    MediaSpeedChip(std::function<void()> onTap, QWidget *parent = nullptr);

    void setSpeed(double speed);
    QString text() const { return m_text; }
    void setDark(bool dark);
    void setTappable(bool tappable) { setActive(tappable); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;

private:
    std::function<void()> m_onTap;
    double m_speed = 1;
    QString m_text;
    bool m_dark = false;
};

} // namespace kestrovale
