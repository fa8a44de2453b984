#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QRgb>
#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

class ColorTween;
class DeskTooltip;

struct DeskIconButtonOptions {
    bool on = false; ///< the button's function is active: accent icon on the accent wash
    std::optional<QString> tooltip;
    double iconSize = 17;
    double boxSize = 28;
    bool danger = false;   ///< a red icon
    bool accented = false; ///< an accent icon
    bool disabled = false; ///< the icon at 0.35, not tappable
    std::optional<QRgb> color;
};

/// A square icon button: the icon centred on a box with corners of radius 8,
/// washed in the accent at 0.15 while `on`, in the hover wash while hovered;
/// the box's colour moves over 140 ms. A tooltip shows `tooltip`.
class DeskIconButton : public DeskControl
{
    Q_OBJECT

public:
    static constexpr double cornerRadius = 8.0;
    static constexpr double disabledOpacity = 0.35;
    static constexpr QRgb dangerColor = 0xFFFF453A;

    DeskIconButton(QString icon, std::function<void()> onPressed, DeskIconButtonOptions options = {},
                   QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    const DeskIconButtonOptions &options() const { return m_options; }
    DeskTooltip *tooltip() const { return m_tooltip; }

    void setIcon(const QString &icon);
    void setOnPressed(std::function<void()> onPressed);
    void setOn(bool on);
    void setTooltip(std::optional<QString> tooltip);
    void setDanger(bool danger);
    void setAccented(bool accented);
    void setDisabledState(bool disabled);
    void setColor(std::optional<QRgb> color);

    QRgb iconColor() const;
    QRgb backgroundTarget() const;
    ColorTween *backgroundTween() const { return m_background; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override;

private:
    void restyle();

    QString m_icon;
    std::function<void()> m_onPressed;
    DeskIconButtonOptions m_options;
    ColorTween *m_background;
    DeskTooltip *m_tooltip = nullptr;
};

} // namespace kestrovale
