#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

class ColorTween;

/// A selectable chip: 28 high, the accent with white content when `selected`,
/// the hover wash while hovered, `fill2` otherwise (moving over 140 ms); an
/// optional icon before the label. A tap runs `onTap`.
class DeskChip : public DeskControl
{
    Q_OBJECT

public:
    DeskChip(QString label, bool selected, std::function<void()> onTap,
             std::optional<QString> icon = std::nullopt, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    bool selected() const { return m_selected; }
    void setLabel(const QString &label);
    void setSelected(bool selected);
    void setOnTap(std::function<void()> onTap);
    void setIcon(std::optional<QString> icon);

    QRgb backgroundTarget() const;
    QRgb foreground() const;
    ColorTween *backgroundTween() const { return m_background; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override;

private:
    QFont labelFont() const;

    QString m_label;
    bool m_selected;
    std::function<void()> m_onTap;
    std::optional<QString> m_icon;
    ColorTween *m_background;
};

} // namespace kestrovale
