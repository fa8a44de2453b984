/*
 * Lays out the station's top bar: a blocks button at the start, the status pill in the middle, and
 * devices and help at the end. The bar keeps no state of the read; the signal and the voice load
 * are handed on to the pill, which refreshes itself. Its one switch is setWide(), which hides the
 * blocks and devices buttons and leaves help in place.
 */
#include "kestrovale/editor_station/station_top_bar.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/editor_station/station_keys.h"
#include "kestrovale/editor_station/station_status_pill.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kestrovale {

using namespace Qt::StringLiterals;

struct StationTopBar::Private {
    // Kept for the bar's life. The constructor's argument is moved into it, so the callbacks and
    // strings are taken from here afterwards.
    StationParts parts;
    bool wide = false;
    DeskButton *blocks = nullptr;
    DeskButton *devices = nullptr;
    StationStatusPill *pill = nullptr;
};

StationTopBar::StationTopBar(LiveReadingSignal *signal, StationParts parts, bool wide,
                             std::function<void()> onBlocks, std::function<RirurOzariingLoad *()> voiceLoad,
                             QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>(Private{.parts = std::move(parts)}))
{
    setFixedHeight(barHeight);
    const l10n::AppLocalizations &texts = l10n::l10n(this);

    auto *bar = new QHBoxLayout(this);
    // The 1 px at the bottom keeps the children off the line that paintEvent() draws there.
    bar->setContentsMargins(12, 0, 12, 1);
    bar->setSpacing(0);

    auto *start = new QWidget(this);
    // Both sides have the same fixed width and the stretches around the pill are equal, so the
    // pill stays centred even when the buttons differ in length or are hidden.
    start->setFixedWidth(sideWidth);
    auto *startRow = new QHBoxLayout(start);
    startRow->setContentsMargins(0, 0, 0, 0);
    d->blocks = new DeskButton(
        texts.editorChaptersTab(), std::move(onBlocks),
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"list"_s},
        start);
    d->blocks->setObjectName(stationBlocksButtonKey.toString());
    startRow->addWidget(d->blocks, 0, Qt::AlignLeading | Qt::AlignVCenter);
    startRow->addStretch(1);
    bar->addWidget(start);

    bar->addStretch(1);
    d->pill = new StationStatusPill(signal, d->parts.listens, std::move(voiceLoad), this);
    bar->addWidget(d->pill, 0, Qt::AlignVCenter);
    bar->addStretch(1);

    auto *end = new QWidget(this);
    end->setFixedWidth(sideWidth);
    auto *endRow = new QHBoxLayout(end);
    endRow->setContentsMargins(0, 0, 0, 0);
    endRow->setSpacing(6);
    endRow->addStretch(1);
    d->devices = new DeskButton(
        d->parts.devicesStrings.listTitle(), d->parts.onShowDevices,
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"cast"_s}, end);
    d->devices->setObjectName(stationDevicesButtonKey.toString());
    endRow->addWidget(d->devices, 0, Qt::AlignVCenter);
    auto *help = new DeskIconButton(
        u"info"_s, d->parts.onHelp,
        DeskIconButtonOptions{.tooltip = texts.showStation(), .iconSize = 17, .boxSize = 30}, end);
    help->setObjectName(stationHelpKey.toString());
    help->setAccessibleName(texts.showStation());
    endRow->addWidget(help, 0, Qt::AlignVCenter);
    bar->addWidget(end);

    // Comes last because it reaches into both buttons, which have to exist by then.
    setWide(wide);
}

StationTopBar::~StationTopBar() = default;

bool StationTopBar::wide() const
{
    return d->wide;
}

void StationTopBar::setWide(bool wide)
{
    d->wide = wide;
    // Just the buttons are hidden, not the side boxes that hold them, so switching between the two
    // forms does not shift the pill.
    d->blocks->setVisible(!wide);
    d->devices->setVisible(!wide);
}

StationStatusPill *StationTopBar::pill() const
{
    return d->pill;
}

void StationTopBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(desk(this).line));
}

} // namespace kestrovale
