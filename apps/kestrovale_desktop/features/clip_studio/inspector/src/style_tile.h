#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QString>

#include <functional>

namespace kestrovale {

/// A caption look to pick: a rounded tile three times as wide as high with
/// its label centred; the selected one on the stronger card ground with the
/// selection edge and a bold label.
class StyleTile final : public DeskControl
{
    Q_OBJECT

public:
    static constexpr double radius = 10;

    StyleTile(QString label, std::function<void()> onTap, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setSelected(bool selected);
    const QString &label() const { return m_label; }
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override { return {132, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_label;
    std::function<void()> m_onTap;
    bool m_selected = false;
};

} // namespace kestrovale
