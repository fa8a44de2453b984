#include "kestrovale/library/source_picker_sources.h"

#include "kestrovale/library/desktop_script_sources.h"

namespace kestrovale {

namespace {

SourcePickerSource pinsOf(std::shared_ptr<PinnedIdsStore> pinned, std::function<QCoro::Task<>()> sync)
{
    SourcePickerSource source;
    source.isPinned = [pinned](const QString &id) { return pinned && pinned->isPinned(id); };
    source.pin = [pinned](QString id) -> QCoro::Task<> {
        if (pinned)
            co_await pinned->pin(std::move(id));
    };
    source.unpin = [pinned](QString id) -> QCoro::Task<> {
        if (pinned)
            co_await pinned->unpin(std::move(id));
    };
    source.onDone = std::move(sync);
    return source;
}

/// A source's search answer as the picker's items: each found thing's id
/// and the field that names it; a failure's short message. The gateway is
/// held until its answer came.
template <typename Ref, typename Error>
QCoro::Task<Result<QList<SourcePickItem>, QString>> itemsOf(
    [[maybe_unused]] std::shared_ptr<const void> gateway, QCoro::Task<Result<QList<Ref>, Error>> searching,
    QString Ref::*name)
{
    const Result<QList<Ref>, Error> found = co_await searching;
    if (!found)
        co_return found.error().message;
    QList<SourcePickItem> items;
    for (const Ref &ref : *found)
        items.append({ref.id, ref.*name});
    co_return items;
}

/// Without a gateway nothing is found.
QCoro::Task<Result<QList<SourcePickItem>, QString>> emptySearch()
{
    co_return QList<SourcePickItem>();
}

} // namespace

SourcePickerSource notionPickerSource(std::shared_ptr<NotionScriptGateway> gateway,
                                      std::shared_ptr<PinnedIdsStore> pinned,
                                      std::function<QCoro::Task<>()> sync)
{
    SourcePickerSource source = pinsOf(std::move(pinned), std::move(sync));
    source.search = [gateway](QString query) -> QCoro::Task<Result<QList<SourcePickItem>, QString>> {
        if (!gateway)
            return emptySearch();
        return itemsOf(gateway, gateway->searchPages(std::move(query)), &NotionObjectRef::title);
    };
    return source;
}

SourcePickerSource gdocsPickerSource(std::shared_ptr<GoogleDocsScriptGateway> gateway,
                                     std::shared_ptr<PinnedIdsStore> pinned,
                                     std::function<QCoro::Task<>()> sync)
{
    SourcePickerSource source = pinsOf(std::move(pinned), std::move(sync));
    source.search = [gateway](QString query) -> QCoro::Task<Result<QList<SourcePickItem>, QString>> {
        if (!gateway)
            return emptySearch();
        return itemsOf(gateway, gateway->searchDocs(std::move(query)), &GoogleDocRef::name);
    };
    return source;
}

SourcePickerSource notionPickerSource(DesktopScriptSources &hub)
{
    return notionPickerSource(hub.notionGateway(), hub.notionPinned(), [&hub]() -> QCoro::Task<> {
        auto syncing = hub.syncNotion();
        co_await syncing;
    });
}

SourcePickerSource gdocsPickerSource(DesktopScriptSources &hub)
{
    return gdocsPickerSource(hub.gdocsGateway(), hub.gdocsPinned(), [&hub]() -> QCoro::Task<> {
        auto syncing = hub.syncGoogle();
        co_await syncing;
    });
}

} // namespace kestrovale
