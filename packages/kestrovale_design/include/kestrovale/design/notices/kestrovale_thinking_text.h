#pragma once

#include <QFont>
#include <QLinearGradient>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace kestrovale {

/// A one-line label for work in progress with a band of light sweeping across
/// it (1800 ms, for ever); under reduced motion a still label in `shineColor`.
/// Its object name is "kestrovale-thinking".
class KestrovaleThinkingText : public QWidget
{
    Q_OBJECT

public:
    KestrovaleThinkingText(QString text, QFont font, QRgb baseColor, QRgb shineColor,
                           QWidget *parent = nullptr);
    ~KestrovaleThinkingText() override;

    QString text() const { return m_text; }

    void setOnTap(std::function<void()> onTap);
    /// What screen readers read; the text when none.
    void setSemanticsLabel(std::optional<QString> label);

    /// The sweep, none under reduced motion; tests drive it with `setCurrentTime`.
    QVariantAnimation *sweep() const { return m_sweep; }

    /// The mask over a label's box at a sweep value: `base`, `shine`, `base` at
    /// x − 0.25, x, x + 0.25 (kept in 0 to 1), x = value × 1.6 − 0.3, mirrored for
    /// right-to-left text.
    static QLinearGradient bandGradient(const QRectF &box, double sweepValue, bool rightToLeft, QRgb base,
                                        QRgb shine);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setUpMotion();

    QString m_text;
    QFont m_font;
    QRgb m_base;
    QRgb m_shine;
    std::function<void()> m_onTap;
    QVariantAnimation *m_sweep = nullptr;
};

} // namespace kestrovale
