/*
 * Draws and runs the small controls the strip settings card is built from: slider rows, a hue
 * slider, colour swatches and a magnet mark. User input leaves through the callback given at
 * construction, and the owner writes state back with show(), showHue() or setSelected(). Those
 * writes never call the callback, so the owner can redraw everything from inside one without
 * starting a loop.
 */
#include "strip_look_controls.h"

#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/devices/device_glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

namespace kestrovale {

StripSliderRow::StripSliderRow(const QString &key, const QString &label, int steps,
                               std::function<void(int step)> onStep, QWidget *parent)
    : QWidget(parent), m_slider(new QSlider(Qt::Horizontal, this)), m_onStep(std::move(onStep))
{
    const DeskColors &colors = desk(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->addWidget(deskTextLine(label, 13, QFont::Medium, colors.text, this), 1);
    m_value = deskTextLine(QString(), 13, QFont::Normal, colors.text2, this);
    // Digits of equal width keep the value from jittering during a drag.
    QFont tabular = m_value->font();
    tabular.setFamilies(DeskType::monoFamilies());
    m_value->setFont(tabular);
    top->addWidget(m_value);
    column->addLayout(top);
    m_slider->setObjectName(key);
    // Both ends count: 20 steps give 21 positions, with 0 for the lowest value the caller maps.
    m_slider->setRange(0, steps);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setMinimumHeight(28);
    column->addWidget(m_slider);
    QObject::connect(m_slider, &QSlider::valueChanged, this, [this](int step) {
        if (m_onStep)
            m_onStep(step);
    });
}

void StripSliderRow::show(int step, const QString &valueText)
{
    // Without the blocker, showing a value would report it as a user's choice and round it to a
    // step: a stored opacity of 0.42 shows at step 8 and would come back as 0.40.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(step);
    m_value->setText(valueText);
    m_slider->setAccessibleName(valueText);
    m_slider->setAccessibleDescription(valueText);
}

StripHueSlider::StripHueSlider(std::function<void(int hue)> onHue, QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 359);
    setMinimumHeight(28);
    QObject::connect(this, &QSlider::valueChanged, this, [onHue = std::move(onHue)](int hue) {
        if (onHue)
            onHue(hue);
    });
}

QColor StripHueSlider::colourOf(int hue)
{
    // The double remainder brings a hue outside the circle back into it, negative ones too: -30
    // gives 330 and 360 gives 0.
    return QColor::fromHslF(float(((hue % 360) + 360) % 360) / 360.0f, 1.0f, 0.7f).toRgb();
}

int StripHueSlider::hueOf(QColor colour)
{
    const QColor hsl = colour.toHsl();
    if (hsl.hslSaturationF() < 0.2f)
        return 0;
    // Qt reports hue -1 for a colour without one, which is outside the slider's range.
    return qMax(0, hsl.hslHue());
}

void StripHueSlider::showHue(int hue)
{
    const QSignalBlocker quiet(this);
    setValue(hue);
}

void StripHueSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double thumb = 18;
    // Half a thumb stays free at both ends, so the thumb's circle is not cut off at hue 0 or 359.
    const QRectF bar(thumb / 2, height() / 2.0 - 4, width() - thumb, 8);
    QLinearGradient rainbow(bar.topLeft(), bar.topRight());
    // Seven stops 60 degrees apart; the last one returns to the red of the first and closes the
    // circle.
    for (int stop = 0; stop <= 6; ++stop)
        rainbow.setColorAt(stop / 6.0, QColor::fromHslF(stop == 6 ? 0.0f : stop / 6.0f, 1.0f, 0.7f));
    painter.setPen(Qt::NoPen);
    painter.setBrush(rainbow);
    painter.drawRoundedRect(bar, 4, 4);
    const double at = bar.left() + bar.width() * value() / double(maximum());
    painter.setBrush(colourOf(value()));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(QPointF(at, height() / 2.0), thumb / 2 - 1, thumb / 2 - 1);
}

StripSwatch::StripSwatch(quint32 argb, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_argb(argb), m_onTap(std::move(onTap))
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void StripSwatch::setSelected(bool selected)
{
    // The card's redraw calls this for each swatch after any change, so an unchanged one skips the
    // repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void StripSwatch::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = rect().toRectF().center();
    const double ring = m_selected ? 3 : 1;
    painter.setPen(QPen(QColor::fromRgba(m_selected ? colors.accent : colors.line), ring));
    painter.setBrush(QColor::fromRgba(m_argb));
    // The pen is centred on the outline, so half its width comes off the radius: 12.5 with the
    // 3-pixel ring, 13.5 with the thin one, and both reach exactly 14 from the centre.
    painter.drawEllipse(centre, side / 2.0 - ring / 2, side / 2.0 - ring / 2);
}

void StripSwatch::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the swatch cancels the tap.
    if (rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

StripMagnet::StripMagnet(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void StripMagnet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    MagnetGlyph{.colour = QColor::fromRgba(desk(this).text2)}.paint(painter, size().toSizeF());
}

} // namespace kestrovale
