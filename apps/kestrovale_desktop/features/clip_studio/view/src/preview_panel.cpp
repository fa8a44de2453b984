/*
 * Shows the player's picture on a stage fitted to the project's aspect ratio, with captions, time
 * code and a play glyph over it and a transport row below. refresh() pulls the state from the
 * controller: it settles the surface first, then captions, labels and buttons, and finally fits
 * the stage through placeStage(). The buttons and the glyph send play and frame steps back to the
 * controller as detached tasks. Mouse events of the stage pass through eventFilter(), which turns
 * a drag into a new caption anchor.
 */
#include "preview_panel.h"

#include "kestrovale/clip_studio/clip_time_code.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/clip_studio/desktop_playback_controller.h"
#include "kestrovale/clip_studio/playback_surface.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/editor/canvas/caption_renderer.h"
#include "kestrovale/editor/canvas/preview_stage.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kestrovale {

namespace {

/// The large play glyph on a paused stage: a translucent dark disc with a
/// white triangle; a tap plays.
class PlayGlyph final : public QWidget
{
public:
    static constexpr int edge = 54;

    PlayGlyph(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("stagePlayGlyph"));
        setFixedSize(edge, edge);
        setCursor(Qt::PointingHandCursor);
        auto *icon = new DeskIcon(
            DeskIconSpec{.name = QStringLiteral("play"), .size = 24, .color = 0xFFFFFFFF}, this);
        // Centred would be (54 - 24) / 2 = 15 on both axes. The extra 2 to the right balance the
        // triangle, whose weight lies on its left side.
        icon->move((edge - 24) / 2 + 2, (edge - 24) / 2);
    }
    // A plain widget without a layout reports an invalid size hint, so the size is given here
    // besides being fixed.
    QSize sizeHint() const override { return {edge, edge}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // An alpha of 115 out of 255 lets a little over half of the picture through.
        painter.setBrush(QColor(0, 0, 0, 115));
        painter.drawEllipse(QRectF(rect()));
    }
    // An ignored press would travel on to the stage, where the panel's event filter would start a
    // caption drag. Accepting it also makes sure the release arrives here.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Letting go outside the glyph cancels the tap.
        if (rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

/// The time code pair of the transport row, monospaced.
class TransportTimes final : public QLabel
{
public:
    explicit TransportTimes(QWidget *parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("transportTimes"));
    }
};

} // namespace

/// The round play or pause button of the transport row, 42 wide.
class TransportPlay final : public QWidget
{
public:
    static constexpr int edge = 42;

    TransportPlay(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("transportPlay"));
        setFixedSize(edge, edge);
        setCursor(Qt::PointingHandCursor);
        m_icon = new DeskIcon(DeskIconSpec{.name = QStringLiteral("play"), .size = 18}, this);
        m_icon->move((edge - 18) / 2, (edge - 18) / 2);
    }
    // Changes the icon alone; whether a tap plays or pauses is decided by the controller's toggle.
    void setPlaying(bool playing)
    {
        m_icon->setName(playing ? QStringLiteral("pause") : QStringLiteral("play"));
    }
    QString icon() const { return m_icon->name(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        // The icon keeps its own colour, so it is brought up to date with the theme whenever the
        // button paints.
        m_icon->setColor(colors.text);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.fill));
        painter.drawEllipse(QRectF(rect()));
    }
    // Accepted so that this button, and not a parent, receives the matching release.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    DeskIcon *m_icon;
};

PreviewPanel::PreviewPanel(DesktopEditorController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    m_stage = new PreviewStage(this);
    m_stage->setObjectName(QStringLiteral("previewStage"));
    m_stage->setBackground(QColor::fromRgba(PreviewStage::defaultBackground));
    // The panel handles the stage's mouse input itself, in eventFilter(), since a caption drag has
    // to reach the controller.
    m_stage->installEventFilter(this);

    // No layout manages the stage or this row inside the panel; placeStage() positions both.
    // Within the row, the stretches at both ends keep the controls centred.
    m_transport = new QWidget(this);
    auto *row = new QHBoxLayout(m_transport);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addStretch();
    m_prev = new DeskIconButton(
        QStringLiteral("framePrev"),
        [this] { detach(m_controller.stepFrame(-1), QStringLiteral("frame back")); }, {}, m_transport);
    m_prev->setObjectName(QStringLiteral("transportFramePrev"));
    row->addWidget(m_prev);
    m_play = new TransportPlay(
        [this] { detach(m_controller.togglePlay(), QStringLiteral("transport play")); }, m_transport);
    row->addWidget(m_play);
    m_next = new DeskIconButton(
        QStringLiteral("frameNext"),
        [this] { detach(m_controller.stepFrame(1), QStringLiteral("frame forward")); }, {}, m_transport);
    m_next->setObjectName(QStringLiteral("transportFrameNext"));
    row->addWidget(m_next);
    auto *rule = new QWidget(m_transport);
    rule->setObjectName(QStringLiteral("transportRule"));
    rule->setFixedSize(1, 18);
    // The rule is a bare widget filled with its palette's window colour, which refresh() sets to
    // the line colour.
    rule->setAutoFillBackground(true);
    row->addSpacing(4);
    row->addWidget(rule);
    row->addSpacing(4);
    m_times = new TransportTimes(m_transport);
    row->addWidget(m_times);
    row->addStretch();
}

PreviewPanel::~PreviewPanel() = default;

// Runs often, so it updates widgets in place where it can. The surface is handled before the scope
// check, so the picture does not depend on localization; the texts and colours after it do.
void PreviewPanel::refresh()
{
    refreshSurface();
    const bool captions = m_controller.hasCaptions();
    if (!l10n::LocalizationScope::of(this))
        return;
    const DeskColors &colors = desk(this);
    if (captions) {
        // Built anew each time, because the captions shown depend on the playhead.
        m_stage->setCaptions(CaptionRenderer::fromTrack(m_controller.project().captions,
                                                        m_controller.displayPlayhead(),
                                                        QColor::fromRgba(colors.accent)));
        m_stage->setCursor(Qt::OpenHandCursor);
    } else {
        m_stage->setCaptions(std::nullopt);
        m_stage->unsetCursor();
        // Captions can vanish in the middle of a drag; the drag ends with them.
        m_dragging = false;
    }
    m_stage->setTimecode(clipTimeCode(m_controller.displayPlayhead()));
    m_stage->setAspectLabel(m_controller.project().format.aspectLabel());

    VideoPlaybackController *player = m_controller.player();
    // The glyph stands for a player that is ready and paused. While there is no player, or it is
    // not ready yet, the stage shows none.
    const bool glyph = player && player->state() == PlaybackState::ready && !player->isPlaying();
    // Created when the stage has no centre widget yet, so that repeated refreshes do not replace
    // the glyph between a press and its release.
    if (glyph && !m_stage->centre())
        m_stage->setCentre(new PlayGlyph(
            [this] { detach(m_controller.togglePlay(), QStringLiteral("stage play")); }, m_stage));
    else if (!glyph && m_stage->centre())
        m_stage->setCentre(nullptr);

    m_play->setPlaying(m_controller.isPlaying());
    const auto &strings = l10n::l10n(this);
    m_prev->setTooltip(strings.tipFramePrev());
    m_next->setTooltip(strings.tipFrameNext());
    auto *times = static_cast<QLabel *>(m_times);
    const TextStyle mono = DeskType::mono(colors.text2, 12);
    times->setFont(mono.font);
    QPalette palette = times->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colors.text2));
    times->setPalette(palette);
    times->setText(clipTimeCode(m_controller.displayPlayhead()) + QStringLiteral(" / ")
                   + clipTimeCode(m_controller.displayDuration()));
    if (QWidget *rule = m_transport->findChild<QWidget *>(QStringLiteral("transportRule"))) {
        QPalette rulePalette = rule->palette();
        rulePalette.setColor(QPalette::Window, QColor::fromRgba(colors.line));
        rule->setPalette(rulePalette);
    }
    // Comes last because the project's aspect ratio can change without any resize of the panel.
    placeStage();
}

// Ties the stage's surface to the current player. A player that is missing or not ready loses its
// surface and is forgotten, so it gets a new one once it is ready, even if it is the same player.
// The remembered pointer serves for comparison and is not dereferenced.
void PreviewPanel::refreshSurface()
{
    VideoPlaybackController *player = m_controller.player();
    const bool ready = player && player->state() == PlaybackState::ready;
    if (!ready) {
        if (m_stage->surface())
            m_stage->setSurface(nullptr);
        m_surfacePlayer = nullptr;
        return;
    }
    // The same player with its surface in place needs nothing, so the picture is not rebuilt on
    // each refresh.
    if (m_surfacePlayer == player && m_stage->surface())
        return;
    m_surfacePlayer = player;
    if (auto *desktop = qobject_cast<DesktopPlaybackController *>(player))
        m_stage->setSurface(desktop->buildSurface(m_stage));
    else
        // A player without a picture of its own: the surface stays empty.
        m_stage->setSurface(new PlaybackSurface(*player, nullptr, m_stage));
}

// Fits the largest rectangle of the wanted ratio into the area and centres it. An area of 400 by
// 300 at 9:16 first gives a width of 400 and a height of 711; that is too high, so the height
// becomes 300 and the width 168.75, rounded down to 168, with 116 pixels to the left.
void PreviewPanel::placeStage()
{
    const QRect area(stageInset, stageInset, width() - 2 * stageInset,
                     height() - transportHeight - 2 * stageInset);
    m_transport->setGeometry(0, height() - transportHeight - stageInset / 2, width(), transportHeight);
    // A panel smaller than its insets and transport row would give negative sizes, so the stage
    // collapses to nothing.
    if (area.width() <= 0 || area.height() <= 0) {
        m_stage->setGeometry(QRect(area.topLeft(), QSize(0, 0)));
        return;
    }
    // A ratio of zero or less falls back to upright 9:16, which also keeps the division below
    // valid.
    const double ratio = m_controller.aspectRatio() > 0 ? m_controller.aspectRatio() : 9.0 / 16.0;
    double w = area.width();
    double h = w / ratio;
    if (h > area.height()) {
        h = area.height();
        w = h * ratio;
    }
    const QSize size(int(std::floor(w)), int(std::floor(h)));
    m_stage->setGeometry(QRect(area.x() + (area.width() - size.width()) / 2,
                               area.y() + (area.height() - size.height()) / 2, size.width(), size.height()));
}

// Turns a point on the stage into fractions of its size, which stay valid when the stage is
// resized: (100, 300) on a stage of 200 by 400 becomes 0.5 and 0.75. A drag can leave the stage,
// so the fractions may fall below 0 or above 1. A stage without area is skipped, as it would
// divide by zero.
void PreviewPanel::placeCaptions(QPointF at)
{
    if (m_stage->width() <= 0 || m_stage->height() <= 0)
        return;
    m_controller.setCaptionAnchor(at.x() / m_stage->width(), at.y() / m_stage->height());
}

// Returning true consumes the event, while false lets the stage handle it as usual.
bool PreviewPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_stage)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_controller.hasCaptions())
            return false;
        // The captions jump to the pointer on the press itself, so a plain click places them too.
        m_dragging = true;
        placeCaptions(mouse->position());
        return true;
    }
    case QEvent::MouseMove:
        // The captions are checked again because they can go away after the press.
        if (!m_dragging || !m_controller.hasCaptions())
            return false;
        placeCaptions(static_cast<QMouseEvent *>(event)->position());
        return true;
    case QEvent::MouseButtonRelease:
        // A release without a drag belongs to the stage, just as its press did.
        if (!m_dragging)
            return false;
        m_dragging = false;
        return true;
    // Paint, resize and other events must reach the stage, or it would stop drawing.
    default:
        return false;
    }
}

void PreviewPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeStage();
}

void PreviewPanel::changeEvent(QEvent *event)
{
    // A full refresh is needed for a palette change as well, since the captions, the times and the
    // rule hold colours set there. The palettes it sets belong to child widgets, so they do not
    // trigger this event on the panel again.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        refresh();
    QWidget::changeEvent(event);
}

} // namespace kestrovale
