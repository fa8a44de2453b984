#pragma once

#include <QString>
#include <QWidget>

namespace kestrovale {

/// A small monospaced label on a dark translucent pill, laid over the
/// preview: the time code, the aspect ratio.
class StageBadge final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb textColor = 0xD1FFFFFF;
    static constexpr QRgb boxColor = 0x66000000;
    static constexpr double boxRadius = 6.0;
    static constexpr int insetX = 7;
    static constexpr int insetY = 3;
    static constexpr int fontPixelSize = 10;

    explicit StageBadge(QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    /// The monospaced face, with the usual platforms' fallbacks.
    static QFont badgeFont();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace kestrovale
