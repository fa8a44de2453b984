#pragma once

#include <QRgb>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace kestrovale {

class DeskToggle;

/// A rounded box in one colour: its ground at `groundAlpha`, its border at
/// `borderAlpha` (0: none).
class ClipTintBox final : public QWidget
{
public:
    ClipTintBox(QRgb color, double groundAlpha, double borderAlpha, double radius, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb m_color;
    double m_groundAlpha;
    double m_borderAlpha;
    double m_radius;
};

/// A small turning arc in the accent colour, one turn a second.
class ClipExportSpinner final : public QWidget
{
public:
    explicit ClipExportSpinner(QWidget *parent);
    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation m_turn;
};

/// The "Burn in subtitles" row: the text (and, when given, a hint under it)
/// with the toggle at the right. Without captions the toggle takes no
/// change and the whole row shows at half opacity.
QWidget *makeClipBurnRow(QWidget *parent, const QString &rowKey, const QString &toggleKey, bool hasCaptions,
                         bool shown, const QString &hint, std::function<void(DeskToggle *, bool)> onChanged);

} // namespace kestrovale
