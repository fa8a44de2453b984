#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QRgb>
#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

class DeskIcon;

/// The station's play button: a 40 by 40 disc with a white pause glyph
/// while playing, else a play glyph set 2 pixels right so that it looks
/// centred; the tooltip is the label, two spaces and the shortcut.
class StationPlayDisc : public DeskControl
{
    Q_OBJECT

public:
    static constexpr int diameter = 40;

    /// Without `fill` the disc takes the palette's accent.
    StationPlayDisc(bool playing, std::optional<QRgb> fill, QString label, QString shortcut,
                    std::function<void()> onTap, QWidget *parent = nullptr);

    bool playing() const { return m_playing; }
    QString label() const { return m_label; }
    DeskIcon *glyph() const { return m_glyph; }
    void setPlaying(bool playing, const QString &label);

    QSize sizeHint() const override { return {diameter, diameter}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void tapped(QPointF at) override;

private:
    void placeGlyph();

    bool m_playing;
    std::optional<QRgb> m_fill;
    QString m_label;
    QString m_shortcut;
    std::function<void()> m_onTap;
    DeskIcon *m_glyph;
};

} // namespace kestrovale
