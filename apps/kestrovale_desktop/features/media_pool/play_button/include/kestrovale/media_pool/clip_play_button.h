#pragma once

#include "kestrovale/media_pool/clip_play_state.h"

#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace kestrovale {

class DeskTooltip;
class Tween;

struct ClipPlayButtonSettings {
    ConnectivityMediaPool *pool = nullptr;
    QString deviceId;
    SessionMediaItem item;
    /// The player header's text; the tile passes the item's `mediaTitle`.
    QString title;
    /// Whether the idle play glyph shows; the tile passes its hover.
    bool glyphVisible = true;
    /// Diameter of the round control and edge of its glyph.
    double size = 34;
    double iconSize = 16;
    /// Shows the player; `showMediaPlayer` over this control's window when empty.
    MediaPlayerOpener openPlayer;
};

/// The round play control over a linked device's clip: a press fetches
/// what this computer can play and opens the player as soon as it can. It
/// shows a pill with a progress ring and "Loading… 40%" or "Preparing… 0%"
/// meanwhile, and an orange warning to tap for a retry when it fails. Idle,
/// its glyph fades with `glyphVisible`; idle and hidden, the pointer goes
/// through to the tile below. The owner starts it through `state()`.
class ClipPlayButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fadeMs = 140;

    explicit ClipPlayButton(ClipPlayButtonSettings settings, QWidget *parent = nullptr);
    ~ClipPlayButton() override;

    ClipPlayState &state() { return *m_state; }
    const ClipPlayState &state() const { return *m_state; }

    bool glyphVisible() const { return m_glyphVisible; }
    void setGlyphVisible(bool visible);
    /// The idle glyph's opacity, moved by `fade()`.
    double glyphOpacity() const;
    Tween *fade() const { return m_fade; }

    /// The pill's text while the clip arrives or is prepared, else empty.
    QString pillText() const;
    /// The tooltip shown now; empty for none.
    QString tooltipText() const;
    /// Whether the ring turns for want of a fraction.
    bool spinning() const;
    QVariantAnimation *spinner() const { return m_spinner; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();
    QFont pillFont() const;
    std::optional<double> pillFraction() const;

    double m_size;
    double m_iconSize;
    bool m_glyphVisible;
    ClipPlayState *m_state;
    Tween *m_fade;
    QVariantAnimation *m_spinner;
    DeskTooltip *m_tooltip = nullptr;
    bool m_pressed = false;
    bool m_placed = false;
};

} // namespace kestrovale
