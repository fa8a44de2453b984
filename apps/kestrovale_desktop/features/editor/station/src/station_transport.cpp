/*
 * The station's transport row: to the top, block steps, play, mode, speed, lead and read here,
 * with the end button fixed beside it. The row sits in a scroll area and has a compact and a full
 * form; buildRow() makes it anew when a resize crosses from one form to the other. Presses send
 * commands to the signal and do not change the controls themselves. The signal's notices run
 * refresh(), which sets the controls from a fresh snapshot and needs a built row.
 */
#include "kestrovale/editor_station/station_transport.h"

#include "station_read.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/components/desk_stepper.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/station_transport_state.h"
#include "kestrovale/editor_station/station_keys.h"
#include "kestrovale/editor_station/station_play_disc.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include <optional>
#include <vector>

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb endRed = 0xFFFF453A;
constexpr int endGap = 12;
const QString playShortcut = u"Ctrl+Enter"_s;
const QString leadShortcut = u"Space"_s;

/// A command of the row, in either form, and how it shows its on state.
struct Command {
    QWidget *widget = nullptr;
    // Holds a bare pointer to the button, so it may be called just as long as the row that owns
    // the button exists.
    std::function<void(bool on)> setOn;
};

// Makes one command as an icon button or as a labelled one and hides the difference from the
// caller: on means setOn() for the first and the filled kind for the second. The hint joins the
// tooltip in the compact form and is shown as a key in the full one.
Command makeCommand(bool compact, QStringView key, const QString &label, const QString &glyph,
                    std::function<void()> action, std::optional<QString> hint, QWidget *parent)
{
    // Has to be read before the action is moved into the button, as a moved-from function says
    // nothing reliable. A command without an action is shown disabled.
    const bool absent = !action;
    if (compact) {
        auto *button = new DeskIconButton(glyph, std::move(action),
                                          DeskIconButtonOptions{.tooltip = hint ? label + u"  "_s + *hint
                                                                                : label,
                                                                .iconSize = 17,
                                                                .boxSize = 34,
                                                                .disabled = absent},
                                          parent);
        button->setObjectName(key.toString());
        button->setAccessibleName(label);
        return {button, [button](bool on) { button->setOn(on); }};
    }
    auto *button = new DeskButton(label, std::move(action),
                                  DeskButtonOptions{.kind = DeskButtonKind::gray,
                                                    .size = DeskButtonSize::sm,
                                                    .icon = glyph,
                                                    .disabled = absent,
                                                    .kbd = hint},
                                  parent);
    button->setObjectName(key.toString());
    button->setAccessibleName(label);
    return {button,
            [button](bool on) { button->setKind(on ? DeskButtonKind::filled : DeskButtonKind::gray); }};
}

// A spacer made as a widget rather than as layout spacing, so that it can be hidden together with
// the control it belongs to.
QWidget *gap(int width, QWidget *parent)
{
    auto *space = new QWidget(parent);
    space->setFixedSize(width, 1);
    return space;
}

} // namespace

struct StationTransport::Private {
    QPointer<LiveReadingSignal> signal;
    std::function<void()> onReadHere;
    ScopedConnection listening;
    // The form the present row was built in, empty before the first build.
    std::optional<bool> builtCompact;
    QScrollArea *scroll = nullptr;
    DeskButton *end = nullptr;
    // The row's parts, remade with the row.
    DeskIconButton *previous = nullptr;
    DeskIconButton *next = nullptr;
    StationPlayDisc *disc = nullptr;
    DeskSegmented<bool> *mode = nullptr;
    QWidget *stepperGap = nullptr;
    DeskStepper *stepper = nullptr;
    // Replaced with each new row, as its setter points at a button of that row.
    Command lead;
};

StationTransport::StationTransport(LiveReadingSignal *signal, std::function<void()> onReadHere,
                                   std::function<void()> onEnd, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->signal = signal;
    d->onReadHere = std::move(onReadHere);
    setFixedHeight(barHeight);

    auto *bar = new QHBoxLayout(this);
    bar->setContentsMargins(12, 0, 12, 0);
    bar->setSpacing(0);
    d->scroll = new QScrollArea(this);
    d->scroll->setFrameShape(QFrame::NoFrame);
    // Lets the row grow to the full width when there is room; when it needs more than that, the
    // area scrolls sideways.
    d->scroll->setWidgetResizable(true);
    d->scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    d->scroll->viewport()->setAutoFillBackground(false);
    d->scroll->setAutoFillBackground(false);
    bar->addWidget(d->scroll, 1);
    bar->addSpacing(endGap);
    d->end = new DeskButton(l10n::l10n(this).stationEnd(), std::move(onEnd),
                            DeskButtonOptions{.kind = DeskButtonKind::tinted,
                                              .size = DeskButtonSize::sm,
                                              .icon = u"stop"_s,
                                              .iconFill = true,
                                              .color = endRed},
                            this);
    d->end->setObjectName(stationEndKey.toString());
    bar->addWidget(d->end, 0, Qt::AlignVCenter);

    // The row must exist before the signal is observed, because refresh() uses its parts without
    // checking them. The width may not be final yet; resizeEvent() corrects the form afterwards.
    buildRow();
    if (signal)
        d->listening = signal->observe([this] { refresh(); });
}

StationTransport::~StationTransport() = default;

bool StationTransport::compact() const
{
    return d->builtCompact.value_or(true);
}

QSize StationTransport::sizeHint() const
{
    return {stationCompactBelowWidth, barHeight};
}

QSize StationTransport::minimumSizeHint() const
{
    // Counts just the end button, the gap before it and the bar's two side margins, 12 + 12 = 24.
    // The row adds nothing, since it can scroll, so the end button stays in reach at the smallest
    // width.
    return {d->end->sizeHint().width() + endGap + 24, barHeight};
}

void StationTransport::resizeEvent(QResizeEvent *)
{
    // Most resizes stay within one form and keep the row, along with its scroll position; an empty
    // value differs from both forms and would build.
    if (d->builtCompact != stationTransportCompact(width()))
        buildRow();
}

void StationTransport::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), QColor::fromRgba(desk(this).line));
}

void StationTransport::buildRow()
{
    const bool compact = stationTransportCompact(width());
    // Stored at once, so that a later resize compares against the form being built here.
    d->builtCompact = compact;
    const int small = compact ? 4 : 8;
    const int large = compact ? 8 : 14;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    QPointer<LiveReadingSignal> signal = d->signal;
    // Turns a command on the signal into a callback without arguments. Each callback holds its own
    // guarded pointer, so a press after the signal has gone does nothing.
    const auto send = [signal](auto command) {
        return [signal, command] {
            if (signal)
                command(*signal);
        };
    };

    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);

    line->addWidget(makeCommand(compact, stationToTopKey, texts.stationToTop(), u"chevronUp"_s,
                                send([](LiveReadingSignal &s) { s.toTop(); }), std::nullopt, row)
                        .widget,
                    0, Qt::AlignVCenter);
    line->addWidget(gap(small, row));
    d->previous = new DeskIconButton(
        u"chevronLeft"_s, send([](LiveReadingSignal &s) { s.stepBlock(-1); }),
        DeskIconButtonOptions{.tooltip = texts.stationPreviousBlock(), .iconSize = 18, .boxSize = 34}, row);
    d->previous->setObjectName(stationPreviousBlockKey.toString());
    d->previous->setAccessibleName(texts.stationPreviousBlock());
    line->addWidget(d->previous, 0, Qt::AlignVCenter);
    line->addWidget(gap(4, row));
    // Starts out as not playing, whatever the read says; the refresh at the end of the build puts
    // in the real state and label.
    d->disc = new StationPlayDisc(false, std::nullopt, texts.mediaPlayTip(), playShortcut,
                                  send([](LiveReadingSignal &s) { s.togglePlay(); }), row);
    d->disc->setObjectName(stationPlayKey.toString());
    line->addWidget(d->disc, 0, Qt::AlignVCenter);
    line->addWidget(gap(4, row));
    d->next = new DeskIconButton(
        u"chevronRight"_s, send([](LiveReadingSignal &s) { s.stepBlock(1); }),
        DeskIconButtonOptions{.tooltip = texts.stationNextBlock(), .iconSize = 18, .boxSize = 34}, row);
    d->next->setObjectName(stationNextBlockKey.toString());
    d->next->setAccessibleName(texts.stationNextBlock());
    line->addWidget(d->next, 0, Qt::AlignVCenter);
    line->addWidget(gap(large, row));

    // True stands for voice and false for auto. The callback needs the chosen value, so it does
    // not go through send(). As the signal offers just a toggle, the choice is compared first:
    // voice chosen in auto mode gives true != false and toggles, voice chosen in voice mode gives
    // true != true and does not.
    d->mode = new DeskSegmented<bool>(
        {{true, texts.prompterModeVoice(), std::nullopt}, {false, texts.prompterModeAuto(), std::nullopt}},
        false,
        [this](bool voice) {
            // Choosing the option already chosen changes nothing.
            if (d->signal && voice != (d->signal->mode() == FollowMode::rirurOzari))
                d->signal->toggleMode();
        },
        compact, false, row);
    d->mode->setObjectName(stationModeKey.toString());
    line->addWidget(d->mode, 0, Qt::AlignVCenter);
    // Kept apart from the other gaps because refresh() hides it along with the stepper. The mode
    // switch is then followed by the large gap alone, 8 px compact or 14 px full, instead of two
    // gaps in a row.
    d->stepperGap = gap(small, row);
    line->addWidget(d->stepperGap);
    // The label is empty here and comes from refresh(). Each press asks for a change of 0.1 up or
    // down, and the new speed shows once the signal reports it.
    d->stepper = new DeskStepper(QString(), send([](LiveReadingSignal &s) { s.changeSpeed(-0.1); }),
                                 send([](LiveReadingSignal &s) { s.changeSpeed(0.1); }), row);
    d->stepper->setObjectName(stationSpeedKey.toString());
    line->addWidget(d->stepper, 0, Qt::AlignVCenter);
    line->addWidget(gap(large, row));

    d->lead = makeCommand(compact, stationLeadKey, texts.editorLead(), u"drag"_s,
                          send([](LiveReadingSignal &s) { s.toggleLead(); }), leadShortcut, row);
    line->addWidget(d->lead.widget, 0, Qt::AlignVCenter);
    line->addWidget(gap(small, row));
    // The one command here that may lack an action: the others are wrapped by send() and so are
    // never empty, while an empty onReadHere leaves this button disabled.
    line->addWidget(makeCommand(compact, stationReadHereKey, texts.stationReadHere(), u"monitor"_s,
                                d->onReadHere, std::nullopt, row)
                        .widget,
                    0, Qt::AlignVCenter);
    line->addStretch(1);

    // The old row goes with this; it is only remade on a resize, never
    // from inside one of its own buttons.
    d->scroll->setWidget(row);
    // The scroll area fills what it holds; the bar's own ground shows through.
    row->setAutoFillBackground(false);
    // The new controls hold just their starting values, so they have to be filled in now rather
    // than at the signal's next notice.
    refresh();
}

void StationTransport::refresh()
{
    // One snapshot serves the whole refresh, so arrows, disc, mode, stepper and lead describe the
    // same moment.
    const StationReadState read = stationReadOf(d->signal.data());
    const l10n::AppLocalizations &texts = l10n::l10n(this);

    const StationArrows arrows = stationArrowsOf(read);
    d->previous->setDisabledState(!arrows.previous);
    d->next->setDisabledState(!arrows.next);
    // The label names what a press will do, so a playing read gets the pause text.
    d->disc->setPlaying(read.playing, read.playing ? texts.mediaPauseTip() : texts.mediaPlayTip());
    d->mode->setValue(read.mode == FollowMode::rirurOzari);

    // No value means that the read has no speed to step at present; the control and its gap then
    // leave the row, and the label and buttons keep what they last had.
    const std::optional<StationStepper> stepper = stationStepperOf(read);
    d->stepper->setVisible(stepper.has_value());
    d->stepperGap->setVisible(stepper.has_value());
    if (stepper) {
        // The callbacks stay; only the buttons' states change, since a press
        // may be the very change that disables its button.
        d->stepper->setLabel(stepper->label);
        d->stepper->minusButton()->setDisabledState(!stepper->minus);
        d->stepper->plusButton()->setDisabledState(!stepper->plus);
    }
    d->lead.setOn(read.leading);
}

} // namespace kestrovale
