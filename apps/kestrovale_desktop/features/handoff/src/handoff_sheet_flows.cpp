#include "handoff_sheet_data.h"

#include "kestrovale/media_library/local_media_library.h"

#include <QCoreApplication>

namespace kestrovale {

namespace {

using Data = HandoffSheetState::Data;

/// The sheet's data while it is open and `run` is still its latest run.
Data *liveRun(const HandoffSheetRef &sheet, int run)
{
    Data *d = sheet.live();
    return d && d->run == run ? d : nullptr;
}

void applyTransferEvent(Data &d, const QString &itemId, const MediaTransferEvent &event)
{
    if (const auto *moved = std::get_if<MediaTransferProgress>(&event))
        d.progress[itemId] = moved->total > 0 ? double(moved->received) / double(moved->total) : 0.0;
    else if (std::holds_alternative<MediaTransferDone>(event))
        d.progress[itemId] = 1.0;
    else
        d.importFailed = true;
    d.notify();
}

/// Saves one media item into the media library: pulled into the hidden
/// part file the library gives, then committed under a free name, so that
/// a pull never replaces a file of the user's. False when the sheet closed
/// or a newer run took over meanwhile.
QCoro::Task<bool> pullMedia(HandoffSheetRef sheet, QString memberKey, SessionMediaItem item, int run)
{
    Data *d = liveRun(sheet, run);
    if (!d || !d->settings.media)
        co_return d != nullptr;
    const std::shared_ptr<LocalMediaLibrary> library = d->settings.media;
    const auto part = library->beginSave(item, memberKey);
    if (!part || !d->hub) {
        if (part)
            library->abandonSave(*part);
        d->importFailed = true;
        d->notify();
        co_return true;
    }
    auto pull = std::make_shared<HandoffRunningPull>();
    pull->ended = QueuedOneShot<bool>::make(QCoreApplication::instance());
    d->runningPull = pull;
    d->hub->pull(
        memberKey, item, *part,
        [sheet, run, itemId = item.id, ended = pull->ended](const MediaTransferEvent &event) {
            if (Data *live = liveRun(sheet, run))
                applyTransferEvent(*live, itemId, event);
            if (endsTransfer(event))
                ended->complete(std::holds_alternative<MediaTransferDone>(event));
        },
        pull->stop);
    auto waiting = pull->ended->wait();
    const bool pulled = co_await waiting;
    d = liveRun(sheet, run);
    if (d)
        d->runningPull.reset();
    if (!pulled || !d) {
        library->abandonSave(*part);
        co_return d != nullptr;
    }
    if (const auto saved = library->commitSave(*part, item, memberKey, std::nullopt); !saved) {
        library->abandonSave(*part);
        d->importFailed = true;
        d->notify();
    }
    co_return true;
}

/// Brings one text into the library through the hub; false when the sheet
/// closed or a newer run took over meanwhile.
QCoro::Task<bool> pullText(HandoffSheetRef sheet, QString memberKey, SessionMediaItem item, int run)
{
    Data *d = liveRun(sheet, run);
    if (!d || !d->hub)
        co_return d != nullptr;
    QPointer<ConnectivityHub> hub = d->hub;
    const ConnectivityHub::ScriptPull pulled = co_await hub->pullScript(memberKey, item);
    d = liveRun(sheet, run);
    if (!d)
        co_return false;
    if (pulled.ok()) {
        // No text means the member's channel went; the item still counts as
        // handled, as the device no longer offers it to this sheet.
        d->progress[item.id] = 1.0;
        ++d->importedTexts;
    } else {
        d->importFailed = true;
    }
    d->notify();
    co_return true;
}

} // namespace

QCoro::Task<void> loadHandoffList(HandoffSheetRef sheet, QString memberKey, int run)
{
    Data *d = liveRun(sheet, run);
    if (!d || !d->hub)
        co_return;
    QPointer<ConnectivityHub> hub = d->hub;
    const MediaTransferReceiver::ListAnswer answer = co_await hub->listMedia(memberKey);
    d = liveRun(sheet, run);
    if (!d || d->selected != memberKey)
        co_return;
    d->items = answer.ok() ? answer.value() : QList<SessionMediaItem>();
    d->loading = false;
    d->notify();
}

QCoro::Task<void> importHandoffItems(HandoffSheetRef sheet, QString memberKey, QList<SessionMediaItem> items,
                                     int run)
{
    for (const SessionMediaItem &item : items) {
        bool goOn = true;
        try {
            goOn = item.kind == u"script" ? co_await pullText(sheet, memberKey, item, run)
                                          : co_await pullMedia(sheet, memberKey, item, run);
        } catch (...) {
            Data *d = liveRun(sheet, run);
            if (!d)
                co_return;
            d->importFailed = true;
            d->notify();
        }
        if (!goOn)
            co_return;
    }
    if (Data *d = liveRun(sheet, run)) {
        d->importing = false;
        d->notify();
    }
}

} // namespace kestrovale
