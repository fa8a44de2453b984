#pragma once

#include "kestrovale/speech/voice_tracking_load.h"

#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace kestrovale {

/// The load glyph's warning colour.
inline constexpr QRgb loadAmberColor = 0xFFFF9F0A;

/// How much the load glyph grows with the user's text scale: the factor
/// applied to a 12-pixel text, over 12, kept within 1 to 2.
double loadGlyphScale(double textScale);

/// The three segments of a glyph box of `size`, bottom first: a gap of a
/// twelfth of the height between them, each as wide as the box.
std::array<QRectF, 3> loadGlyphSegments(QSizeF size);

/// The colour of segment `index` (0 at the bottom) of `level` drawn in
/// `color`: amber where the level warns, `color` where lit, else `color` at
/// alpha 0.22.
QRgb loadSegmentColor(const LoadGlyphLevel &level, int index, QRgb color);

/// Three stacked segments, 5 by 12 pixels at text scale 1, lit from the
/// bottom up to the level's `bars` (0 to 3).
class RirurOzariingLoadGlyph : public QWidget
{
public:
    RirurOzariingLoadGlyph(LoadGlyphLevel level, QRgb color, QWidget *parent = nullptr);

    const LoadGlyphLevel &level() const { return m_level; }
    QRgb color() const { return m_color; }
    /// Repaints only when the level or the colour changes.
    void setLevel(const LoadGlyphLevel &level);
    void setColor(QRgb color);
    /// The glyph's box at the current text scale.
    QSizeF boxSize() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LoadGlyphLevel m_level;
    QRgb m_color;
};

/// The glyph centred in a tap target 10 pixels larger each way, taking
/// taps on its whole area; announced as one button with the label and
/// the value.
class RirurOzariingLoadButton : public QWidget
{
public:
    RirurOzariingLoadButton(LoadGlyphLevel level, QString label, std::optional<QString> value,
                            std::function<void()> onTap, QRgb color, QWidget *parent = nullptr);

    /// The tap target at a text scale: (5·s + 10) by (12·s + 10).
    static QSizeF targetOf(double textScale);
    /// The same at the app's current text scale.
    static QSizeF targetOf(const QWidget *context);

    RirurOzariingLoadGlyph *glyph() const { return m_glyph; }
    const QString &label() const { return m_label; }
    const std::optional<QString> &value() const { return m_value; }
    void setLevel(const LoadGlyphLevel &level);
    void setValue(std::optional<QString> value);
    void setColor(QRgb color);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void announce();

    QString m_label;
    std::optional<QString> m_value;
    std::function<void()> m_onTap;
    RirurOzariingLoadGlyph *m_glyph;
    bool m_pressed = false;
};

} // namespace kestrovale
