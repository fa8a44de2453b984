#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <QWidget>

namespace kestrovale {

/// One tick of the timeline's ruler: where it stands and what it says.
struct RulerTick {
    double x = 0;
    QString label;

    friend bool operator==(const RulerTick &, const RulerTick &) = default;
};

/// The tick step for a span of `seconds`: 2 s up to 12 s, 5 up to 30, 10
/// up to 90, 30 up to 300, a minute beyond.
double rulerStepSeconds(double seconds);
/// The ticks over `spanMs` painted across `width` with `inset` margins: one
/// every step from 0, the end included when it falls on a step; none for an
/// empty span. Labels are "m:ss".
QList<RulerTick> rulerTicks(double spanMs, double width, double inset = 10);

struct RulerPainterInputs {
    double spanMs = 0;
    double inset = 10;
    QRgb labelColor = 0;
    QRgb tickColor = 0;

    friend bool operator==(const RulerPainterInputs &, const RulerPainterInputs &) = default;
};

/// The time ruler over the track: short ticks at its foot, labels at its
/// top. Repaints only when its inputs or its size change.
class RulerPainter final : public QWidget
{
    Q_OBJECT

public:
    explicit RulerPainter(QWidget *parent = nullptr);

    void setInputs(RulerPainterInputs inputs);
    const RulerPainterInputs &inputs() const { return m_inputs; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RulerPainterInputs m_inputs;
};

} // namespace kestrovale
