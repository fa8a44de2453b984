#pragma once

#include <QColor>
#include <QSlider>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace kestrovale {

/// One slider of the strip's look over whole steps: the label on the left,
/// the value text on the right in tabular figures, the slider below. The
/// slider's value is the step; `onStep` gets every step, also during a drag.
class StripSliderRow final : public QWidget
{
public:
    StripSliderRow(const QString &key, const QString &label, int steps, std::function<void(int step)> onStep,
                   QWidget *parent);

    QSlider *slider() const { return m_slider; }
    /// Moves the thumb without reporting it, and shows the value text.
    void show(int step, const QString &valueText);

private:
    QSlider *m_slider;
    QLabel *m_value;
    std::function<void(int)> m_onStep;
};

/// The hue of the strip's text colour: a continuous slider from 0 to 359
/// over a rainbow bar, its thumb in the colour the hue gives.
class StripHueSlider final : public QSlider
{
public:
    StripHueSlider(std::function<void(int hue)> onHue, QWidget *parent);

    /// The opaque colour of a hue at full saturation and lightness 0.7.
    static QColor colourOf(int hue);
    /// Where a colour puts the slider: its hue when it is coloured enough to
    /// have one (saturation at least 0.2), else 0.
    static int hueOf(QColor colour);

    void showHue(int hue);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// One colour of the strip's text: a 28-pixel circle, ringed in the accent
/// when the look's colour is this one.
class StripSwatch final : public QWidget
{
public:
    static constexpr int side = 28;

    StripSwatch(quint32 argb, std::function<void()> onTap, QWidget *parent);

    quint32 argb() const { return m_argb; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override { return {side + 8, side + 8}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    quint32 m_argb;
    bool m_selected = false;
    std::function<void()> m_onTap;
};

/// The snap option's magnet, in the secondary text colour.
class StripMagnet final : public QWidget
{
public:
    explicit StripMagnet(QWidget *parent);
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kestrovale
