#pragma once

#include "kestrovale/design/icons/standard_glyph.h"

#include <QObject>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

/// Where the nav icons of a subtree show their tooltips: a screen that wants them
/// elsewhere than the toolkit's default place installs one with its own way of
/// showing them. Without one (no screen of the app installs one today) the
/// toolkit's tooltip shows.
class NavIconTooltipSide : public QObject
{
    Q_OBJECT

public:
    using ShowTooltip = std::function<void(QWidget *icon, const QString &tooltip)>;

    static NavIconTooltipSide *install(QWidget *widget, ShowTooltip show);
    /// The nearest one at or above `widget`, or null.
    static NavIconTooltipSide *delegateOf(const QWidget *widget);

    void show(QWidget *icon, const QString &tooltip) const;

private:
    NavIconTooltipSide(QWidget *widget, ShowTooltip show);

    ShowTooltip m_show;
};

/// The close button of the package's sheets: a 38 by 38 icon button with no inset,
/// a standard glyph in `color`, a round highlight in `fill3` while hovered or
/// pressed, a tooltip; a click runs `onPressed`.
class KestrovaleNavIcon : public QWidget
{
    Q_OBJECT

public:
    static constexpr int edge = 38;

    KestrovaleNavIcon(StandardGlyph icon, std::function<void()> onPressed, QRgb color, QString tooltip,
                      double iconSize = 18, QWidget *parent = nullptr);

    StandardGlyph icon() const { return m_icon; }
    QString tooltip() const { return m_tooltip; }
    bool isHighlighted() const { return m_hovered || m_pressed; }

    QSize sizeHint() const override { return {edge, edge}; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    StandardGlyph m_icon;
    std::function<void()> m_onPressed;
    QRgb m_color;
    QString m_tooltip;
    double m_iconSize;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace kestrovale
