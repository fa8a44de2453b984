#pragma once

#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

class DeskIconButton;

/// A round reading control: a 48-pixel desk icon button (22-pixel icon) on a
/// disc of the reading theme's control surface at 55 %. `key` names the button.
class ReadingGlyph : public QWidget
{
public:
    static constexpr int diameter = 48;
    static constexpr int iconSize = 22;
    static constexpr double discOpacity = 0.55;

    ReadingGlyph(const QString &key, const QString &icon, const QString &tooltip,
                 std::function<void()> onPressed, bool active, QRgb color, QWidget *parent = nullptr);

    DeskIconButton *button() const { return m_button; }
    /// The disc's colour under the current reading theme.
    QRgb discColor() const;
    void setActive(bool active);
    void setIcon(const QString &icon);
    void setTooltip(const QString &tooltip);
    void setColor(QRgb color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DeskIconButton *m_button;
};

/// The pill label of the reading band: `text` in 12 pt on one line (cut with
/// an ellipsis) in the theme's foreground at 65 %, on a capsule of the
/// theme's control surface at `opacity`, inset 14 by 7.
class ReadingBandLabel : public QWidget
{
public:
    ReadingBandLabel(const QString &text, double opacity, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    double opacity() const { return m_opacity; }
    /// The text as drawn at the current width.
    QString shownText() const;
    QRgb capsuleColor() const;
    QRgb textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;

    QString m_text;
    double m_opacity;
};

/// The band label for `text` under the reading theme of `surroundings`
/// (its parent).
ReadingBandLabel *readingBandLabel(QWidget *surroundings, const QString &text, double opacity);

} // namespace kestrovale
