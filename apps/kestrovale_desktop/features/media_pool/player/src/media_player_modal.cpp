/*
 * Builds the player's card and keeps it in step with MediaPlayerState, which owns the playback
 * logic. Buttons, bars, stage taps and keys only call the state; its changed signal brings control
 * back to refresh, which copies the state into the widgets, checks whether the wanted size has
 * changed and updates the full-screen chrome. Sizes are computed in sizeHint and placed by hand in
 * relayout, so the two must agree on rows and insets. The constructor has to build the widgets
 * before it connects and opens the state, and shutdown ends the traffic before anything is
 * destroyed.
 */
#include "kestrovale/media_pool/media_player_modal.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/media_pool/media_names.h"
#include "kestrovale/media_pool/media_player_layout.h"
#include "kestrovale/media_pool/media_player_state.h"
#include "kestrovale/media_pool/media_scrub_bar.h"
#include "kestrovale/media_pool/player_full_screen.h"
#include "media_speed_chip.h"
#include "resolve_media_player_services.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb warningOrange = 0xFFFF9F0A;

QFont pixelFont(const QFont &base, double size, int weight = QFont::Normal)
{
    QFont font = base;
    font.setPixelSize(int(std::lround(size)));
    font.setWeight(QFont::Weight(weight));
    return font;
}

void setInk(QLabel *label, QRgb color)
{
    // Works on a copy of the label's own palette, so its other colour roles stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
}

// A title of one line that ends in an ellipsis when it does not fit.
class ElidedLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    // A width of 0 lets the header shrink the title; a plain label would ask for its full text
    // width and push the buttons out.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        // The ellipsis is made while painting, so text() keeps the full title and a wider card
        // shows more of it again.
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

// The message of a file that cannot be played: the warning over the words.
QWidget *unplayableMessage(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(u"media-player-unplayable"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *icon = new DeskIcon(DeskIconSpec{.name = u"warn"_s, .size = 24, .color = warningOrange}, box);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *words = new QLabel(l10n::l10n(parent).editorImportFailed(), box);
    words->setFont(pixelFont(words->font(), 13));
    words->setAlignment(Qt::AlignCenter);
    words->setWordWrap(true);
    setInk(words, desk(parent).text2);
    column->addWidget(words);
    return box;
}

} // namespace

/// The black ground of the picture: the surface in a box of the video's
/// proportions when ready, a spinner while loading, the message when the
/// file cannot be played. A tap on it is the player's stage tap.
class MediaStage final : public QWidget
{
public:
    MediaStage(std::function<void()> tapped, QWidget *parent) : QWidget(parent), m_tapped(std::move(tapped))
    {
        setObjectName(u"media-player-stage"_s);
        setMouseTracking(true);
        m_message = unplayableMessage(this);
        m_message->hide();
        m_spin = new QVariantAnimation(this);
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(360.0);
        m_spin->setDuration(900);
        m_spin->setLoopCount(-1);
        // The animation only supplies an angle: each tick asks for a repaint, and paintEvent reads
        // the current value.
        connect(m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

    void setSurface(QWidget *surface)
    {
        m_surface = surface;
        // Without tracking, moves with no button held are not delivered, and the modal's event
        // filter could not bring the hidden controls back.
        m_surface->setMouseTracking(true);
        place();
    }
    QWidget *surface() const { return m_surface; }
    QWidget *message() const { return m_message; }

    void showPlayback(PlaybackState state, double aspect)
    {
        m_state = state;
        m_aspect = aspect;
        // A player that stays on its poster gets the message as well, just like one that failed.
        const bool unplayable = state == PlaybackState::poster || state == PlaybackState::failed;
        m_message->setVisible(unplayable);
        if (m_surface)
            m_surface->setVisible(state == PlaybackState::ready);
        // This runs on every refresh, so a spinner already turning is left alone. Outside loading
        // it is stopped, which also ends its stream of repaints.
        if (state == PlaybackState::loading && m_spin->state() != QAbstractAnimation::Running)
            m_spin->start();
        else if (state != PlaybackState::loading)
            m_spin->stop();
        place();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_state != PlaybackState::loading)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(255, 255, 255, 200), 2.2, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        const QRectF box(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20);
        // Qt counts arcs in sixteenths of a degree, with positive angles running anticlockwise.
        // The negated start therefore turns the three-quarter arc clockwise: at 90 degrees it
        // starts at -1440.
        painter.drawArc(box, int(-m_spin->currentValue().toDouble() * 16), 270 * 16);
    }
    void resizeEvent(QResizeEvent *) override { place(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must still be inside the stage, so a press that is dragged off it does not
        // count as a tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_tapped)
            m_tapped();
    }

private:
    void place()
    {
        if (m_surface) {
            // Fits the surface to the width first and falls back to the height. A stage of 800 by
            // 600 at 16:9 gives 800 by 450, set 75 px down; one of 1000 by 450 would need 562.5,
            // so it gives 800 by 450, set 100 px in. The division needs an aspect above zero,
            // which refresh ensures through mediaStageAspect.
            double w = width();
            double h = w / m_aspect;
            if (h > height()) {
                h = height();
                w = h * m_aspect;
            }
            m_surface->setGeometry(QRectF((width() - w) / 2, (height() - h) / 2, w, h).toRect());
        }
        // The message keeps 12 px free on each side and grows no wider than 360 px.
        const int messageWidth = std::min(width() - 24, 360);
        const int messageHeight = m_message->sizeHint().height();
        m_message->setGeometry((width() - messageWidth) / 2, (height() - messageHeight) / 2, messageWidth,
                               messageHeight);
    }

    std::function<void()> m_tapped;
    QWidget *m_surface = nullptr;
    QWidget *m_message = nullptr;
    QVariantAnimation *m_spin = nullptr;
    PlaybackState m_state = PlaybackState::loading;
    double m_aspect = 16.0 / 9.0;
};

/// A row of the chrome: plain in the card; over full screen a band that
/// fades from 72 % black at its outer edge to nothing.
class MediaChromeBand final : public QWidget
{
public:
    enum class Edge { top, bottom };

    MediaChromeBand(Edge edge, QWidget *parent) : QWidget(parent), m_edge(edge) {}

    void setOverPicture(bool over)
    {
        m_over = over;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // In the card nothing is painted here, so the modal's panel colour shows through.
        if (!m_over)
            return;
        QPainter painter(this);
        // The gradient starts at the window's edge: the top of the header, but the bottom of the
        // transport, hence the swapped ends.
        QLinearGradient fade(0, m_edge == Edge::top ? 0 : height(), 0, m_edge == Edge::top ? height() : 0);
        fade.setColorAt(0, QColor(0, 0, 0, int(std::lround(0.72 * 255))));
        fade.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(rect(), fade);
    }

private:
    Edge m_edge;
    bool m_over = false;
};

MediaPlayerModal::MediaPlayerModal(MediaPlayerRequest request, std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_request(std::move(request)), m_close(std::move(close))
{
    setObjectName(u"media-player"_s);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The services are resolved first, because both the state and build take parts of them. They
    // are moved out of the request, whose copy is then reset to a known empty value.
    ResolvedMediaPlayerServices services = resolveMediaPlayerServices(parent, std::move(m_request.services));
    m_request.services = {};
    m_sound = services.sound;
    m_keys = std::move(services.keys);
    m_buildSurface = std::move(services.backend.buildSurface);
    m_fullScreen = new PlayerFullScreen(services.window, this);
    // The state keeps plain pointers to the sound and the full-screen switch, and both must
    // outlive it. m_sound is declared before m_state, so it is destroyed later; the switch is a
    // child object, deleted after the members.
    m_state = std::make_unique<MediaPlayerState>(
        MediaPlayerStateInputs{.player = std::move(services.backend.controller),
                               .sound = m_sound.get(),
                               .fullScreen = m_fullScreen,
                               .timers = services.timers,
                               .clock = services.clock,
                               .audio = m_request.audio});
    // The widgets must exist before changed is connected, because refresh uses them without
    // checking those that every layout has.
    build();
    connect(m_state.get(), &MediaPlayerState::changed, this, &MediaPlayerModal::refresh);
    connect(m_state.get(), &MediaPlayerState::closeRequested, this, [this] {
        if (m_close)
            m_close();
    });
    // An address wins over the path when both are given.
    m_state->open(m_request.url ? m_request.url->toString() : m_request.path);
    loadWaveform();
    // Sets the first texts, icons and sizes, even if opening has not emitted changed yet.
    refresh();
}

MediaPlayerModal::~MediaPlayerModal()
{
    // Does nothing when the modal was already shut down; otherwise the state is closed here, while
    // the widgets it reports to still exist.
    shutdown();
}

void MediaPlayerModal::shutdown()
{
    if (m_shutDown)
        return;
    // Set before the state closes, so that a changed signal sent while closing stops at the first
    // check in refresh.
    m_shutDown = true;
    m_fade->stop();
    m_state->close();
}

void MediaPlayerModal::build()
{
    const l10n::AppLocalizations &texts = l10n::l10n(parentWidget());

    m_header = new MediaChromeBand(MediaChromeBand::Edge::top, this);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(16, 0, 10, 0);
    headerRow->setSpacing(4);
    m_title = new ElidedLabel(m_request.title, m_header);
    m_title->setObjectName(u"media-player-title"_s);
    m_title->setFont(pixelFont(m_title->font(), 14, QFont::DemiBold));
    headerRow->addWidget(m_title, 1);
    // Without a handler m_reveal stays null, and refresh skips it.
    if (m_request.onReveal) {
        m_reveal = new DeskIconButton(u"folder"_s, m_request.onReveal,
                                      {.tooltip = texts.mediaRevealInFinder()}, m_header);
        m_reveal->setObjectName(u"media-player-reveal"_s);
        headerRow->addWidget(m_reveal);
    }
    m_closeButton = new DeskIconButton(
        u"close"_s,
        [this] {
            if (m_close)
                m_close();
        },
        {.tooltip = texts.closeLabel()}, m_header);
    m_closeButton->setObjectName(u"media-player-close"_s);
    headerRow->addWidget(m_closeButton);

    // Sound has no stage, so m_stage stays null there, as does m_fullScreenButton; later code
    // tests for them or runs in full screen only, which is a video layout.
    if (!m_request.audio) {
        m_stage = new MediaStage([this] { m_state->stageTap(); }, this);
        // The surface is created as the stage's child, so it is clipped to the stage and deleted
        // with it.
        m_stage->setSurface(m_buildSurface(m_stage));
    }

    m_scrub = new MediaScrubBar({.start = [this](double f) { m_state->scrubStart(f); },
                                 .move = [this](double f) { m_state->scrubMove(f); },
                                 .end = [this] { m_state->scrubEnd(); }},
                                this);
    // With the whole card as host, the time bubble can rise above the transport row, which would
    // cut it off as a parent.
    m_scrub->setBubbleHost(this);

    m_transport = new MediaChromeBand(MediaChromeBand::Edge::bottom, this);
    auto *row = new QHBoxLayout(m_transport);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);
    m_play = new DeskIconButton(
        u"play"_s, [this] { m_state->toggle(); }, {.tooltip = texts.mediaPlayTip()}, m_transport);
    m_play->setObjectName(u"media-player-play"_s);
    row->addWidget(m_play);
    const QFont clockFont = DeskType::mono(0, 11.5).font;
    m_positionClock = new QLabel(m_transport);
    m_positionClock->setObjectName(u"media-player-position"_s);
    m_positionClock->setFont(clockFont);
    row->addWidget(m_positionClock);
    // Created for both layouts but placed differently: straight after the position for sound, at
    // the far end of the scrub bar for video.
    m_durationClock = new QLabel(m_transport);
    m_durationClock->setObjectName(u"media-player-duration"_s);
    m_durationClock->setFont(clockFont);
    if (m_request.audio) {
        m_slash = new QLabel(u" / "_s, m_transport);
        m_slash->setFont(clockFont);
        row->addWidget(m_slash);
        row->addWidget(m_durationClock);
        row->addStretch(1);
        // The band has no layout; relayout positions the scrub bar and the message in it by hand,
        // and shows one of the two.
        m_audioBand = new QWidget(this);
        m_scrub->setParent(m_audioBand);
        m_audioMessage = unplayableMessage(m_audioBand);
    } else {
        row->addSpacing(4);
        m_scrub->setParent(m_transport);
        row->addWidget(m_scrub, 1);
        row->addSpacing(4);
        row->addWidget(m_durationClock);
    }
    m_mute = new DeskIconButton(
        u"speaker"_s, [this] { m_state->toggleMute(); }, {.tooltip = texts.mediaVolume()}, m_transport);
    m_mute->setObjectName(u"media-player-mute"_s);
    row->addWidget(m_mute);
    m_volume = new MediaLevelBar([this](double level) { m_state->setVolume(level); }, m_transport);
    m_volume->setLabel(texts.mediaVolume());
    row->addWidget(m_volume);
    m_speed = new MediaSpeedChip([this] { m_state->advanceSpeed(); }, m_transport);
    m_speed->setToolTip(texts.transportSpeed());
    row->addWidget(m_speed);
    if (!m_request.audio) {
        m_fullScreenButton = new DeskIconButton(
            u"expand"_s, [this] { m_state->toggleFullScreen(); }, {.tooltip = texts.readingFullScreen()},
            m_transport);
        m_fullScreenButton->setObjectName(u"media-player-fullscreen"_s);
        row->addWidget(m_fullScreenButton);
    }

    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(fadeMs);
    for (MediaChromeBand *band : {m_header, m_transport}) {
        // Each band needs an effect of its own, because Qt allows an effect on one widget at a
        // time. The casts elsewhere rely on the effect installed here.
        auto *effect = new QGraphicsOpacityEffect(band);
        effect->setOpacity(1);
        band->setGraphicsEffect(effect);
    }
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        for (MediaChromeBand *band : {m_header, m_transport})
            static_cast<QGraphicsOpacityEffect *>(band->graphicsEffect())->setOpacity(value.toDouble());
    });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // Hidden chrome leaves the accessibility tree with the widgets.
        if (!m_chromeShown) {
            m_header->hide();
            m_transport->hide();
        }
    });

    // Comes last, so that the search for children finds everything built above.
    watch(this);
}

void MediaPlayerModal::watch(QWidget *widget)
{
    widget->installEventFilter(this);
    // findChildren goes through all levels, so buttons inside the bands and views inside the
    // surface are covered as well.
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void MediaPlayerModal::loadWaveform()
{
    if (!m_request.loadWaveform)
        return;
    // The lambda captures nothing on purpose: its object is gone when this method returns, while
    // the coroutine may still be waiting. Parameters are kept in the coroutine's own frame, and
    // the QPointer turns null if the modal is deleted meanwhile.
    auto run = [](QPointer<MediaPlayerModal> modal,
                  QCoro::Task<std::optional<QList<double>>> loading) -> QCoro::Task<void> {
        std::optional<QList<double>> peaks;
        try {
            peaks = co_await loading;
        } catch (...) {
            // Without a waveform the bar is a plain line.
            co_return;
        }
        // Checked after the wait, since the modal may have gone during it. With no peaks the state
        // is left as it was; otherwise setPeaks passes them to the state, from which refresh and
        // sizeHint read them.
        if (modal && peaks)
            modal->m_state->setPeaks(std::move(*peaks));
    };
    detach(run(this, m_request.loadWaveform(m_request.path)), u"media player waveform"_s);
}

QSize MediaPlayerModal::hostSize() const
{
    // Sizes follow the parent; the fixed size stands in only when there is none.
    return parentWidget() ? parentWidget()->size() : QSize(1280, 800);
}

QSize MediaPlayerModal::sizeHint() const
{
    const QSize host = hostSize();
    if (m_state->isFullScreenLayout())
        return host;
    if (m_request.audio) {
        // With the plain bar the card is 48 + 36 + 56 = 140 px high, with a waveform 48 + 104 + 56
        // = 208. When the file cannot be played, the message with 28 px above and below takes the
        // band's place.
        const double band = m_state->isUnplayable() ? 28 + m_audioMessage->sizeHint().height() + 28
                                                    : mediaAudioScrubBand(m_state->peaks().has_value());
        const double height = MediaCardRows::header + band + MediaCardRows::transport;
        return QSize(int(MediaCardRows::audioWidth), int(std::ceil(height)));
    }
    // A closed state is not asked for its player; the missing aspect then falls back to 16:9.
    const MediaVideoCardLayout layout = mediaVideoCardLayout(
        QSizeF(host), m_state->isClosed() ? std::nullopt : m_state->player().aspectRatio());
    // Rounded down so that the card never exceeds its share of the window: 1038.2 by 688 becomes
    // 1038 by 688.
    return QSize(int(std::floor(layout.card.width())), int(std::floor(layout.card.height())));
}

void MediaPlayerModal::relayout()
{
    const int w = width();
    const int h = height();
    const int header = int(MediaCardRows::header);
    const int transport = int(MediaCardRows::transport);
    // Here the bands lie over the stage instead of beside it. Each is made 28 px higher than its
    // row: 6 px towards the screen edge and 22 px inwards, where the gradient runs out. That gives
    // 76 px for the header and 84 px for the transport.
    if (m_state->isFullScreenLayout()) {
        m_stage->setGeometry(rect());
        m_header->setGeometry(0, 0, w, 6 + header + 22);
        m_header->layout()->setContentsMargins(16, 6, 10, 22);
        m_transport->setGeometry(0, h - (22 + transport + 6), w, 22 + transport + 6);
        m_transport->layout()->setContentsMargins(12, 22, 12, 6);
        // The bands overlap the stage, so they must be above it to be seen and to take presses.
        m_header->raise();
        m_transport->raise();
    } else {
        m_header->setGeometry(0, 0, w, header);
        // The same layouts serve both modes, so the full-screen margins have to be undone on the
        // way back.
        m_header->layout()->setContentsMargins(16, 0, 10, 0);
        m_transport->setGeometry(0, h - transport, w, transport);
        m_transport->layout()->setContentsMargins(12, 0, 12, 0);
        // The max keeps the height from going negative while the card is still smaller than its
        // two rows.
        if (m_stage)
            m_stage->setGeometry(0, header, w, std::max(0, h - header - transport));
        if (m_audioBand) {
            m_audioBand->setGeometry(0, header, w, std::max(0, h - header - transport));
            const bool unplayable = m_state->isUnplayable();
            m_audioMessage->setVisible(unplayable);
            m_scrub->setVisible(!unplayable);
            // These heights and the 6 px above the bar must match mediaAudioScrubBand, which sized
            // the card: 6 + 96 + 2 = 104 with a waveform, 6 + 28 + 2 = 36 without.
            const int barHeight = m_state->peaks() ? 96 : 28;
            m_scrub->setBarHeight(barHeight);
            m_scrub->setGeometry(20, 6, std::max(0, w - 40), barHeight);
            // The 28 px on top is the upper of the two insets that sizeHint adds around the
            // message.
            m_audioMessage->setGeometry(24, 28, std::max(0, w - 48), m_audioMessage->sizeHint().height());
        }
    }
}

void MediaPlayerModal::refresh()
{
    // After closing, the player may no longer be read, so late signals end here.
    if (m_shutDown || m_state->isClosed())
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(parentWidget());
    const DeskColors &colors = desk(parentWidget());
    const bool over = m_state->isFullScreenLayout();
    const QRgb primary = over ? white : colors.text;
    const bool ready = m_state->isReady();
    const bool playing = m_state->isPlaying();

    m_header->setOverPicture(over);
    m_transport->setOverPicture(over);
    setInk(m_title, primary);
    // The reveal and full-screen buttons can be null, depending on the request.
    for (DeskIconButton *button : {m_reveal, m_closeButton, m_play, m_mute, m_fullScreenButton})
        if (button)
            button->setColor(over ? std::optional<QRgb>(white) : std::nullopt);

    m_play->setIcon(playing ? u"pause"_s : u"play"_s);
    m_play->setTooltip(playing ? texts.mediaPauseTip() : texts.mediaPlayTip());
    m_play->setDisabledState(!ready);
    const std::chrono::milliseconds position = m_state->shownPosition();
    const std::chrono::milliseconds duration = m_state->duration();
    m_positionClock->setText(mediaClock(position));
    m_durationClock->setText(mediaClock(duration));
    // The slash exists for sound only.
    for (QLabel *clock : {m_positionClock, m_durationClock, m_slash})
        if (clock)
            setInk(clock, over ? white : colors.text2);
    m_scrub->setTimes(position, duration);
    m_scrub->setBarEnabled(ready);
    m_scrub->setPeaks(m_state->peaks());
    m_scrub->setDark(over);
    m_mute->setIcon(m_state->isSilent() ? u"speakerOff"_s : u"speaker"_s);
    // Shows 0 while muted, although the state keeps the volume to return to.
    m_volume->setLevel(m_state->shownVolume());
    m_volume->setDark(over);
    m_speed->setSpeed(m_state->speed());
    m_speed->setDark(over);
    m_speed->setTappable(ready);
    if (m_fullScreenButton)
        m_fullScreenButton->setIcon(over ? u"collapse"_s : u"expand"_s);
    // Goes through mediaStageAspect because the stage divides by the value, and the player may
    // have none yet.
    if (m_stage)
        m_stage->showPlayback(m_state->player().state(), mediaStageAspect(m_state->player().aspectRatio()));

    // The wanted size can change without any resize from outside: the video's proportions become
    // known, a waveform arrives, the file proves unplayable or full screen is switched.
    // updateGeometry tells the parent's layout about it, and relayout adapts the children at once;
    // a resize that follows runs relayout again.
    const QSize wanted = sizeHint();
    if (over != m_laidOutFullScreen || wanted != size()) {
        m_laidOutFullScreen = over;
        updateGeometry();
        relayout();
    } else if (m_audioBand) {
        // For sound the band's content can change, for example between bar and message, while the
        // card's size stays the same.
        relayout();
    }
    applyChrome();
    update();
}

void MediaPlayerModal::applyChrome()
{
    // Outside full screen the controls are shown whatever the state's timer says.
    const bool shown = !m_state->isFullScreenLayout() || m_state->isChromeVisible();
    const QCursor pointer = shown ? QCursor(Qt::ArrowCursor) : QCursor(Qt::BlankCursor);
    // The cursor is set on the card, the stage and the surface alike, since a child with a cursor
    // of its own would not follow its parent's.
    for (QWidget *body : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_stage),
                          m_stage ? m_stage->surface() : nullptr})
        if (body) {
            if (shown)
                body->unsetCursor();
            else
                body->setCursor(pointer);
        }
    // Refresh comes here on every change, so only a real switch between shown and hidden may start
    // a fade.
    if (shown == m_chromeShown)
        return;
    m_chromeShown = shown;
    // Starts from the present opacity, so a fade turned round halfway goes on from there, say from
    // 0.4 back to 1, without a jump. Both bands always share one value, so the header's is enough.
    const double from = static_cast<QGraphicsOpacityEffect *>(m_header->graphicsEffect())->opacity();
    for (MediaChromeBand *band : {m_header, m_transport}) {
        // Bands on their way out let presses through to the stage at once, not only when the fade
        // is over. On the way in they must be shown first, because a finished fade-out has hidden
        // them.
        band->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
        if (shown)
            band->show();
    }
    // Stopping does not emit finished, so an interrupted fade-out cannot hide the bands.
    m_fade->stop();
    m_fade->setStartValue(from);
    m_fade->setEndValue(shown ? 1.0 : 0.0);
    m_fade->start();
}

void MediaPlayerModal::keyPressEvent(QKeyEvent *event)
{
    const auto press = readMediaPlayerKey(event->key(), event->nativeScanCode(), event->modifiers(),
                                          event->isAutoRepeat(), m_keys);
    // Keys that are not the player's, or that the state declines, are ignored so that Qt offers
    // them to the parent.
    if (press && m_state->handleKey(*press)) {
        event->accept();
        return;
    }
    event->ignore();
}

void MediaPlayerModal::keyReleaseEvent(QKeyEvent *event)
{
    event->ignore();
}

void MediaPlayerModal::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Full screen gets a square black ground, so the rounded corners and the panel colour do not
    // show at the screen's edges.
    if (m_state->isFullScreenLayout()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setBrush(QColor::fromRgba(desk(parentWidget()).panel));
    painter.drawRoundedRect(QRectF(rect()), 18, 18);
}

void MediaPlayerModal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The children are placed by hand, so every new size of the card has to place them again.
    relayout();
}

bool MediaPlayerModal::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press anywhere on the card gives it the keys.
        setFocus(Qt::MouseFocusReason);
        break;
    case QEvent::MouseMove:
        // Moves over a child go to that child first; seeing them in the filter lets a move over
        // the picture or a band bring the controls back.
        if (m_state->isFullScreenLayout())
            m_state->pointerMoved();
        break;
    case QEvent::ChildAdded:
        // Widgets added after build, such as views the surface creates later, are watched as they
        // arrive, and children added to them then come through here too.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
        break;
    default:
        break;
    }
    // The filter only looks on: the base class lets the event continue to its widget, so buttons
    // and bars still work.
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrovale
