#pragma once

#include "kestrovale/prompter/controls/status_glyph_painter.h"
#include "kestrovale/prompter/frame_clock.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace kestrovale {

/// The coloured dot of a status: the glyph painted in a 10 by 10 box scaled to
/// the dot's size. While `pulse` is on and the dot is shown it breathes on its
/// window's frame clock; turning `pulse` off stops the breath and leaves the dot
/// fully opaque. With reduced motion it never breathes.
class StatusGlyphDot : public QWidget
{
public:
    StatusGlyphDot(QRgb color, StatusGlyphShape shape, bool pulse, int size = 10, QWidget *parent = nullptr);
    ~StatusGlyphDot() override;

    void setGlyph(QRgb color, StatusGlyphShape shape, bool pulse);

    const StatusGlyphPainter &painter() const { return m_painter; }
    bool pulse() const { return m_pulse; }
    /// Whether the breath runs now.
    bool isBreathing() const { return m_clock != nullptr; }
    /// The opacity the dot is drawn with now.
    double opacity() const { return m_opacity; }

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateBreath();
    void startBreath();
    void stopBreath();
    void onTick(qint64 elapsedMicroseconds);

    StatusGlyphPainter m_painter;
    bool m_pulse;
    int m_size;
    double m_opacity = 1.0;
    QPointer<FrameClock> m_clock;
    QMetaObject::Connection m_tick;
    std::optional<qint64> m_breathStartUs;
};

} // namespace kestrovale
