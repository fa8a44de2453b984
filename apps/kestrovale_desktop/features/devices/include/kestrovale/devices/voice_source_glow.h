#pragma once

#include <QRgb>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

namespace kestrovale {

/// The badge that says this computer listens for a show: a 44 px amber
/// round with a microphone, its halo pulsing over 1.6 s (still under reduced
/// motion). It is announced with its label and takes no pointer.
class VoiceSourceGlow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int diameter = 44;
    static constexpr QRgb amber = 0xFFFF9F0A;
    static constexpr int pulseMs = 1600;

    explicit VoiceSourceGlow(const QString &label, QWidget *parent = nullptr);

    QString label() const { return accessibleName(); }
    /// 0..1 of the halo now; 0 under reduced motion.
    double pulse() const;
    QVariantAnimation *animation() { return &m_pulse; }

    QSize sizeHint() const override { return {diameter, diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void follow();

    QVariantAnimation m_pulse;
};

} // namespace kestrovale
