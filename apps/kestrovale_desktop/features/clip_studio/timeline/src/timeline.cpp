/*
 * Stacks the header and the sequence strip over a row with the heads and the scrolling track, and
 * keeps them in step with the controller. An observed change runs rebuild(), which sets the height
 * for the mode, hands the header a fresh state and has the track lay itself out. Input goes the
 * other way: the snap button calls the controller, and the header shows the new value once
 * rebuild() reads it back.
 */
#include "kestrovale/clip_studio/timeline.h"

#include "kestrovale/clip_studio/clip_time_code.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/clip_studio/sequence_strip.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "timeline_header.h"
#include "timeline_track.h"
#include "track_heads.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrovale {

struct Timeline::Private {
    DesktopEditorController &controller;
    TimelineHeader *header = nullptr;
    SequenceStrip *strip = nullptr;
    TrackHeads *heads = nullptr;
    TimelineTrack *track = nullptr;
    ScopedConnection changes;
};

Timeline::Timeline(DesktopEditorController &controller, QWidget *parent)
    : Timeline(controller, TimerSource::system(), parent)
{
}

// The timer source is passed on to the track, which uses it for its press delay; the other
// constructor supplies the system one.
Timeline::Timeline(DesktopEditorController &controller, std::shared_ptr<TimerSource> timers, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>(Private{.controller = controller}))
{
    setObjectName(QStringLiteral("timeline"));
    d->header = new TimelineHeader([this](bool snap) { d->controller.setSnap(snap); }, this);
    d->header->setObjectName(QStringLiteral("timelineHeader"));
    d->header->setFixedHeight(headerHeight);
    d->strip = new SequenceStrip(controller, this);
    d->strip->setObjectName(QStringLiteral("timelineSequence"));
    d->strip->setFixedHeight(SequenceStrip::stripHeight);
    d->heads = new TrackHeads(this);
    d->heads->setObjectName(QStringLiteral("timelineHeads"));
    d->track = new TimelineTrack(controller, std::move(timers), this);

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(d->header);
    rows->addWidget(d->strip);
    auto *lanes = new QHBoxLayout;
    lanes->setContentsMargins(0, 0, 0, 0);
    lanes->setSpacing(0);
    lanes->addWidget(d->heads);
    lanes->addWidget(d->track, 1);
    rows->addLayout(lanes, 1);

    // Observing starts once the children exist, since rebuild() uses the header, strip and track
    // pointers.
    d->changes = controller.observe([this] { rebuild(); });
    rebuild();
}

Timeline::~Timeline() = default;

void Timeline::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    rebuild();
}

void Timeline::rebuild()
{
    // Made before it is placed in a window: the first pass comes with the show.
    if (!DeskThemeScope::of(this) || !l10n::LocalizationScope::of(this))
        return;
    const DesktopEditorController &controller = d->controller;
    const bool sequence = controller.inSequenceMode();
    setFixedHeight(sequence ? sequenceHeight : singleHeight);
    d->strip->setVisible(sequence);
    TimelineHeaderState header{.playhead = clipTimeCode(controller.displayPlayhead()),
                               .snap = controller.project().snapToClips};
    // Left unset outside sequence mode, which makes the header leave out both the duration and the
    // hint.
    if (sequence)
        header.sequenceDuration = clipTimeCode(controller.sequenceDuration());
    d->header->setState(std::move(header));
    // Called even when the header's state is unchanged, because the track reads the controller
    // itself and may have a new zoom, trim or cue to show.
    d->track->rebuild();
}

void Timeline::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(desk(this).sidebar));
}

} // namespace kestrovale
