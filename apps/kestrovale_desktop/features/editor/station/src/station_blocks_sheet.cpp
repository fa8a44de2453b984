/*
 * Opens the block rail in a modal card and waits until the card is gone. A tapped row closes the
 * route with its number, the close callback hands that number to `onPick`, and a one-shot then
 * resumes the waiting coroutine.
 */
#include "kestrovale/editor_station/station_blocks_sheet.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/editor_station/station_block_rail.h"

#include <QCoreApplication>
#include <QPointer>

namespace kestrovale {

namespace {

constexpr double sheetWidth = 360;
constexpr double sheetHeight = 520;

} // namespace

QCoro::Task<void> showStationBlocks(QWidget *context, LiveReadingSignal *signal,
                                    std::function<void(int block)> onPick, DesktopShowModel *showModel,
                                    QString rawText)
{
    // Shared by both ways the card can end; the value is not read, it just ends the wait.
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<int>(
        context,
        [context, signal, showModel, rawText = std::move(rawText)](const DeskModalRoute<int> &route) {
            // Made under the host, so that it finds its palette and catalog.
            auto *rail = new StationBlockRail(
                rawText, signal, showModel, [route](int block) { route.close(block); },
                deskModalHost(context));
            return new DeskModalCard(rail, sheetWidth, sheetHeight);
        },
        [closed, onPick = std::move(onPick)](std::optional<int> picked) {
            // The sheet is gone before the pick moves the editor's view.
            if (picked && onPick)
                onPick(*picked);
            // Comes after `onPick`, so a caller that awaits the sheet continues with the pick
            // already handled.
            closed->complete(true);
        });
    // Ends the wait when the overlay is destroyed without reporting a result, for instance along
    // with its window.
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(false); });
    auto waiting = closed->wait();
    co_await waiting;
}

} // namespace kestrovale
