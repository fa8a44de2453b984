#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

class ColorTween;
class Tween;
class WrappingText;

/// The design package's switch: 44 by 26, green when on, `fill` when off; the
/// knob's move and the colour change take 200 ms. The same look as the desktop
/// toggle (one switch painter).
class KestrovaleSwitch : public QWidget
{
public:
    explicit KestrovaleSwitch(bool value, QWidget *parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool value);
    Tween *knobTween() const { return m_knob; }
    ColorTween *trackTween() const { return m_track; }

    QSize sizeHint() const override { return {44, 26}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb trackFor(bool value) const;

    bool m_value;
    Tween *m_knob;
    ColorTween *m_track;
};

/// A row with a title and a switch on a transparent ground: a tap anywhere on
/// it calls `onChanged` with the opposite of `value` (without `onChanged` it
/// does not react). The title is 15 in `label`.
class KestrovaleSwitchTile : public QWidget
{
public:
    KestrovaleSwitchTile(QString title, bool value, std::function<void(bool)> onChanged,
                         QMargins contentPadding = QMargins(16, 0, 16, 0), QWidget *parent = nullptr);

    bool value() const;
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged);
    KestrovaleSwitch *switchControl() const { return m_switch; }
    WrappingText *title() const { return m_title; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    WrappingText *m_title;
    KestrovaleSwitch *m_switch;
    std::function<void(bool)> m_onChanged;
    bool m_pressed = false;
};

} // namespace kestrovale
