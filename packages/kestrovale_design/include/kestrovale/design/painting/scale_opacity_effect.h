#pragma once

#include <QGraphicsEffect>

namespace kestrovale {

/// Draws a widget scaled about its centre and at an opacity: how a pressed
/// `Pressable` shrinks and a modal card fades and grows in. Qt widgets cannot
/// be transformed, so the widget is drawn into a pixmap first (only while the
/// scale or the opacity is not 1; otherwise it draws directly).
class ScaleOpacityEffect : public QGraphicsEffect
{
public:
    explicit ScaleOpacityEffect(QObject *parent = nullptr);

    double scale() const { return m_scale; }
    double opacity() const { return m_opacity; }
    void setScale(double scale);
    void setOpacity(double opacity);

protected:
    void draw(QPainter *painter) override;

private:
    double m_scale = 1.0;
    double m_opacity = 1.0;
};

} // namespace kestrovale
