#pragma once

#include <QColor>
#include <QRgb>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

namespace kestrovale {

class DeskIcon;

/// How the glow looks at one strength `c` of its shimmer, 0 (faintest) to 1
/// (fullest).
struct VoiceSourceGlowLook {
    QColor fill;       ///< the round
    QColor shadow;     ///< the halo around it
    double blurRadius; ///< of the halo, in pixels
    QColor icon;       ///< the microphone

    static VoiceSourceGlowLook at(double c);
};

/// The mark that says this computer listens for a show: a 44 px orange round
/// with a microphone, inset 16 so its halo has room, shimmering forth and
/// back over 1.6 s each way while shown. Under reduced motion it stands at
/// its fullest. It is announced with its label, takes no pointer and owns
/// its animation.
class VoiceSourceGlow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb orange = 0xFFFF9F0A;
    static constexpr int diameter = 44;
    static constexpr int inset = 16;
    static constexpr int iconSize = 26;
    static constexpr int shimmerMs = 1600;

    explicit VoiceSourceGlow(const QString &label, QWidget *parent = nullptr);

    QString label() const { return accessibleName(); }
    /// The shimmer: 0 to 1 over `shimmerMs`, back to 0 over as long again,
    /// repeating. Tests move it with `setCurrentTime`.
    QVariantAnimation *shimmer() { return &m_shimmer; }
    /// The eased strength now, 0 to 1.
    double strength() const;
    VoiceSourceGlowLook look() const { return VoiceSourceGlowLook::at(strength()); }

    QSize sizeHint() const override { return {diameter + 2 * inset, diameter + 2 * inset}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void follow();
    void applyLook();

    QVariantAnimation m_shimmer;
    DeskIcon *m_icon;
};

} // namespace kestrovale
