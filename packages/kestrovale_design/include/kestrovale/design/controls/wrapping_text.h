#pragma once

#include <QLabel>
#include <QRgb>

#include <functional>
#include <optional>

namespace kestrovale {

/// A plain text that wraps at word boundaries when it has to: its preferred
/// width is that of its longest line unwrapped (QLabel's own guess is a
/// pleasing paragraph shape instead), its height follows the width it gets.
/// Drawn in `color`, else the colour its source reads from the widget's theme
/// when it paints (so a theme change reaches it), else the palette's text
/// colour. Takes no focus.
class WrappingText : public QLabel
{
public:
    explicit WrappingText(const QString &text, QWidget *parent = nullptr);
    WrappingText(const QString &text, const QFont &font, std::optional<QRgb> color,
                 QWidget *parent = nullptr);

    using ColorSource = std::function<QRgb(const QWidget *)>;

    void setColor(std::optional<QRgb> color);
    void setColorSource(ColorSource source);
    /// The colour it paints in now.
    QRgb effectiveColor() const;
    /// The distance from the top to the first line's baseline.
    int firstBaseline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QRgb> m_color;
    ColorSource m_source;
};

} // namespace kestrovale
