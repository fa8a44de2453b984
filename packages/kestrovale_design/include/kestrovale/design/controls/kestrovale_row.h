#pragma once

#include "kestrovale/design/icons/standard_glyph.h"

#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

class WrappingText;

/// A grouped-list row: a 30-pixel tile in `color` holding a white glyph, the
/// title at 17 in `label`, and a chevron in `label3`; insets 16 by 11. A press
/// washes the row in the theme's pressed highlight and a tap runs `onTap`.
class KestrovaleRow : public QWidget
{
public:
    static constexpr double tileSize = 30.0;

    KestrovaleRow(QString title, StandardGlyph icon, QRgb color, std::function<void()> onTap,
                  QWidget *parent = nullptr);

    WrappingText *title() const { return m_title; }
    bool isPressed() const { return m_pressed; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    WrappingText *m_title;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

} // namespace kestrovale
