/*
 * Offers a button that takes back the last jump of a live read, and hides itself while there is
 * none to take back. Each notification from the signal runs refresh(), which reads the undo point
 * and sets label and visibility from it. A click goes the other way, to undoJump() on the signal.
 */
#include "kestrovale/editor_station/station_undo_chip.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_station/station_keys.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QPointer>

namespace kestrovale {

using namespace Qt::StringLiterals;

struct StationUndoChip::Private {
    QPointer<LiveReadingSignal> signal;
    ScopedConnection listening;
    DeskButton *button = nullptr;
};

StationUndoChip::StationUndoChip(LiveReadingSignal *signal, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->signal = signal;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The click callback holds its own weak pointer, so a press after the signal is destroyed does
    // nothing.
    QPointer<LiveReadingSignal> guarded = signal;
    d->button = new DeskButton(
        QString(),
        [guarded] {
            if (guarded)
                guarded->undoJump();
        },
        DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::sm, .icon = u"undo"_s},
        this);
    d->button->setObjectName(stationUndoKey.toString());
    row->addWidget(d->button);
    if (signal)
        d->listening = signal->observe([this] { refresh(); });
    refresh();
}

StationUndoChip::~StationUndoChip() = default;

DeskButton *StationUndoChip::button() const
{
    return d->button;
}

void StationUndoChip::refresh()
{
    // A null signal or one no longer live counts as having no undo point, so the chip hides.
    const std::optional<LiveUndoPoint> undo = d->signal && d->signal->isLive() ? d->signal->undo()
                                                                               : std::nullopt;
    if (undo)
        d->button->setLabel(l10n::l10n(this).stationBackTo(undo->block));
    setVisible(undo.has_value());
}

} // namespace kestrovale
