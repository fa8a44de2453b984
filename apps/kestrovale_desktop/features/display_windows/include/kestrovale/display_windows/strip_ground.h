#pragma once

#include <QImage>
#include <QRgb>
#include <QWidget>

namespace kestrovale {

/// The strip's see-through ground: the ground colour dithered with the key
/// colour by a 4 by 4 Bayer pattern, one pattern pixel per physical pixel.
/// In the strip's ARGB window (X11) the key pixels are painted fully
/// transparent, so the pattern's share of ground pixels is the ground's
/// opacity. Without a compositor the window system ignores the alpha and
/// the ground is opaque.
class StripGround final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb groundColor = 0xFF161618;
    static constexpr QRgb keyColor = 0xFF010101;
    static constexpr int maxLevel = 16;

    explicit StripGround(QWidget *parent = nullptr);

    /// round(clamp(opacity, 0, 1) × 16), halves away from zero.
    static int levelOf(double opacity);
    /// The 4 by 4 pattern of a level: ground where the Bayer entry is below
    /// the level, key elsewhere (fully transparent for an ARGB window);
    /// shared by every ground of the process and made once per level.
    static const QImage &patternOf(int level, bool seeThroughKey = false);

    double opacity() const { return m_opacity; }
    int level() const { return levelOf(m_opacity); }
    void setOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_opacity = 1.0;
};

} // namespace kestrovale
