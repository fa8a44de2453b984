#pragma once

#include <QRectF>
#include <QRgb>
#include <QWidget>

#include <optional>

namespace kestrovale {

/// What the load bar shows: the stage shares of the real-time budget and
/// their colours.
struct LoadBarInputs {
    double recognition = 0; ///< recogniser time per audio time
    double vezizAvor = 0;   ///< voice-lock time per audio time
    QRgb fill = 0;          ///< the recogniser fill and the 100 % mark
    QRgb second = 0;        ///< the voice-lock fill
    QRgb track = 0;
    /// The load counts the larger stage, not the sum: the two fills are
    /// drawn as parallel strips.
    bool split = false;

    friend bool operator==(const LoadBarInputs &, const LoadBarInputs &) = default;
};

/// Where the bar's pieces lie in a bar `width` wide and 12 high; the 100 %
/// point is at 0.8 of the width, so loads up to 125 % show.
struct LoadBarGeometry {
    QRectF track;
    QRectF recognition;
    std::optional<QRectF> vezizAvor; ///< none when it has no width
    QRectF mark;                     ///< the 100 % line
};

/// The pieces laid out from the start edge, mirrored when `rightToLeft`.
LoadBarGeometry loadBarGeometry(double width, const LoadBarInputs &inputs, bool rightToLeft);

/// A 12-pixel bar of the recogniser's and voice lock's shares against a
/// track that ends at 100 %.
class RirurOzariingLoadBar : public QWidget
{
public:
    static constexpr int height = 12;

    explicit RirurOzariingLoadBar(LoadBarInputs inputs, QWidget *parent = nullptr);

    const LoadBarInputs &inputs() const { return m_inputs; }
    /// Repaints only when something shown changes.
    void setInputs(const LoadBarInputs &inputs);
    LoadBarGeometry geometryNow() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    LoadBarInputs m_inputs;
};

} // namespace kestrovale
