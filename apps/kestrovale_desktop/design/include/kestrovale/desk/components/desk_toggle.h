#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <functional>

namespace kestrovale {

class ColorTween;
class Tween;

/// The desk's on/off switch: 44 by 26 (38 by 22 when `compact`), its track
/// green when on and `fill` when off, a white knob at the end of its state;
/// the knob's move and the colour take 200 ms. A tap calls `onChanged` with the
/// opposite of `value`; without `onChanged` it does not react (the cursor stays
/// the pointing hand). The owner sets the new value.
class DeskToggle : public DeskControl
{
    Q_OBJECT

public:
    DeskToggle(bool value, std::function<void(bool)> onChanged, bool compact = false,
               QWidget *parent = nullptr);

    bool value() const { return m_value; }
    bool compact() const { return m_compact; }
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged);
    void setCompact(bool compact);

    QRgb trackTarget() const;
    QRgb currentTrack() const;
    double knobPosition() const;
    Tween *knobTween() const { return m_knob; }
    ColorTween *trackTween() const { return m_track; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;

private:
    bool m_value;
    std::function<void(bool)> m_onChanged;
    bool m_compact;
    Tween *m_knob;
    ColorTween *m_track;
};

} // namespace kestrovale
