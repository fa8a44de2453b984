#pragma once

#include <QRgb>
#include <QVariantAnimation>
#include <QWidget>

namespace kestrovale {

/// The status dot after a rail row's title: a filled circle that, while
/// `pulsing`, breathes the way the desk's pulse does (down to 0.35 and back,
/// 1500 ms each way) unless the user asked for reduced motion.
///
/// The desk kit's `StatusDot` cannot serve here: the prompter package has a
/// class of the same name, and an app linking both gets two definitions.
class RailStatusDot final : public QWidget
{
public:
    static constexpr double size = 7;

    explicit RailStatusDot(QWidget *parent = nullptr);

    QRgb color() const { return m_color; }
    bool pulsing() const { return m_pulsing; }
    void setLook(QRgb color, bool pulsing);
    /// The opacity it is drawn with now.
    double opacity() const;

    QSize sizeHint() const override { return {int(size), int(size)}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb m_color = 0;
    bool m_pulsing = false;
    QVariantAnimation m_breath;
};

} // namespace kestrovale
