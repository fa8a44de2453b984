#pragma once

#include "kestrovale/media_pool/show_media_player.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVariantAnimation;

namespace kestrovale {

class DeskIcon;
class DeskIconButton;
class MediaLevelBar;
class MediaPlayerState;
class MediaScrubBar;
class MediaSpeedChip;
class MediaStage;
class MediaChromeBand;
class PlayerFullScreen;

/// The media player's card: a header (title, reveal, close), the stage with
/// the picture (none for sound) and the transport row; in full screen the
/// picture fills the window and the header and transport lie over it,
/// fading out while playing. It takes the keyboard when it opens and reads
/// keys through `MediaPlayerState`. Its size follows the window it lies on.
class MediaPlayerModal final : public QWidget
{
    Q_OBJECT

public:
    /// The chrome's fade in and out.
    static constexpr int fadeMs = 220;

    /// `close` ends the modal that shows this card. Services left empty in the
    /// request come from the engine of `parent`'s window.
    MediaPlayerModal(MediaPlayerRequest request, std::function<void()> close, QWidget *parent);
    ~MediaPlayerModal() override;

    MediaPlayerState &state() const { return *m_state; }
    PlayerFullScreen &fullScreen() const { return *m_fullScreen; }
    /// The chrome's fade, for tests to move in virtual time.
    QVariantAnimation *chromeFade() const { return m_fade; }
    /// Ends the player now (the modal is going); once only.
    void shutdown();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void refresh();
    void relayout();
    void applyChrome();
    void watch(QWidget *widget);
    void loadWaveform();
    QSize hostSize() const;

    MediaPlayerRequest m_request;
    std::function<void()> m_close;
    std::shared_ptr<MediaSound> m_sound;
    MediaKeyPositions m_keys;
    PlayerFullScreen *m_fullScreen = nullptr;
    std::unique_ptr<MediaPlayerState> m_state;
    std::function<QWidget *(QWidget *)> m_buildSurface;

    MediaChromeBand *m_header = nullptr;
    QLabel *m_title = nullptr;
    DeskIconButton *m_reveal = nullptr;
    DeskIconButton *m_closeButton = nullptr;
    MediaStage *m_stage = nullptr;
    QWidget *m_audioBand = nullptr;
    QWidget *m_audioMessage = nullptr;
    MediaChromeBand *m_transport = nullptr;
    DeskIconButton *m_play = nullptr;
    QLabel *m_positionClock = nullptr;
    QLabel *m_slash = nullptr;
    QLabel *m_durationClock = nullptr;
    MediaScrubBar *m_scrub = nullptr;
    DeskIconButton *m_mute = nullptr;
    MediaLevelBar *m_volume = nullptr;
    MediaSpeedChip *m_speed = nullptr;
    DeskIconButton *m_fullScreenButton = nullptr;
    QVariantAnimation *m_fade = nullptr;

    bool m_laidOutFullScreen = false;
    bool m_chromeShown = true;
    bool m_shutDown = false;
};

} // namespace kestrovale
