#pragma once

#include <QRgb>
#include <QVariantAnimation>
#include <QWidget>

namespace kestrovale {

/// A small spinning arc while a clip is being read: one turn a second for
/// as long as it is shown.
class StudioSpinner final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 18;

    explicit StudioSpinner(QWidget *parent = nullptr);

    void setColor(QRgb color);
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QRgb m_color = 0xFF8E8E93;
    QVariantAnimation m_spin;
};

} // namespace kestrovale
