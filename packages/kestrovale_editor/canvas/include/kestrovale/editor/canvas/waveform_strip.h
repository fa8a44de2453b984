#pragma once

#include "kestrovale/editor/audio_waveform_data.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <utility>

namespace kestrovale {

/// The audio levels of a clip as a mirrored band over a rounded ground,
/// filling the widget: one lane per channel (at most two), a flat band
/// while there is no data. Repaints only when it is given another data
/// object or another size.
class WaveformStrip final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb defaultGradientTop = 0xFFEAF6FF;
    static constexpr QRgb defaultGradientBottom = 0xFF89B9DE;

    explicit WaveformStrip(QWidget *parent = nullptr);
    ~WaveformStrip() override;

    /// Null shows the empty look.
    void setData(std::shared_ptr<const AudioWaveformData> data);
    const std::shared_ptr<const AudioWaveformData> &data() const;
    /// Colours alone never repaint: they show with the next data or size.
    void setBackground(QColor background);
    void setGradient(QColor top, QColor bottom);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
