#pragma once

#include <QObject>
#include <QRgb>

#include <optional>

class QWidget;

namespace kestrovale {

/// The ambient icon colour of a subtree: a control that tints the icons inside it
/// (a filled button's white, a selected row's accent) installs one, and icons
/// without a colour of their own take it.
class IconColorScope : public QObject
{
    Q_OBJECT

public:
    /// Gives `widget` and everything below it the icon colour `color`; a widget that
    /// already has a scope gets its colour swapped.
    static IconColorScope *install(QWidget *widget, QRgb color);

    /// The colour of the nearest scope at or above `widget`, if any.
    static std::optional<QRgb> colorOf(const QWidget *widget);

    QRgb color() const { return m_color; }
    /// Swaps the colour and repaints the subtree; the same colour changes nothing.
    void setColor(QRgb color);

private:
    IconColorScope(QWidget *widget, QRgb color);

    QWidget *m_widget;
    QRgb m_color;
};

} // namespace kestrovale
