#pragma once

#include "kestrovale/editor/canvas/caption_layer.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace kestrovale {

class StageBadge;

/// The preview frame: a dark rounded stage with, bottom to top, the
/// player's video output centred at its own size, the captions over the
/// whole stage, the time code badge at the top left, the aspect badge at
/// the top right and a centre control (the play glyph). Parts left out are
/// not drawn.
class PreviewStage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb defaultBackground = 0xFF0A0A0B;
    static constexpr double cornerRadius = 6.0;
    /// How far the badges sit from the top and the sides.
    static constexpr int badgeInset = 12;

    explicit PreviewStage(QWidget *parent = nullptr);
    ~PreviewStage() override;

    /// The stage takes the widget as its child; null takes the old one away
    /// (and deletes it).
    void setSurface(QWidget *surface);
    QWidget *surface() const { return m_surface; }
    void setCaptions(std::optional<CaptionRenderer> captions);
    const std::optional<CaptionRenderer> &captions() const { return m_captions; }
    void setTimecode(const QString &timecode);
    void setAspectLabel(const QString &label);
    /// As `setSurface`, shown above everything else.
    void setCentre(QWidget *centre);
    QWidget *centre() const { return m_centre; }
    void setBackground(QColor background);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void replace(QPointer<QWidget> &slot, QWidget *widget);
    void arrange();

    QPointer<QWidget> m_surface;
    QPointer<QWidget> m_centre;
    std::optional<CaptionRenderer> m_captions;
    CaptionLayer *m_captionLayer = nullptr;
    StageBadge *m_timecode = nullptr;
    StageBadge *m_aspect = nullptr;
    QColor m_background = QColor::fromRgba(defaultBackground);
};

} // namespace kestrovale
