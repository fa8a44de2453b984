/*
 * Treats the current read's strip and the cast's strip as one group that is listed, closed, moved
 * and restyled together. Moves and restyles go through one helper, which lists the open strips and
 * sends each the same command over the overlay control channel. Look and overlay changes are saved
 * to the preferences before the strips hear of them. Engine and service can vanish during an
 * await, so they are held by QPointer and looked at again afterwards.
 */
#include "kestrovale/read/strip_desk.h"

#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/platform/overlay_control_channel.h"
#include "kestrovale/platform/strip_placement.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/read/read_windows.h"
#include "kestrovale/windows/strip_look_store.h"

#include <QPointer>

#include <memory>

namespace kestrovale {

namespace {

/// One command to every open strip, each send awaited before the next.
QCoro::Task<void> tellOpenStrips(AppEngine &engine, const DesktopWindows *windows, QString method,
                                 Value arguments)
{
    const QPointer<AppEngine> held = &engine;
    // Listed once, before the first await: `windows` is a raw pointer and is not used after it,
    // and a strip that opens during the sends is not told.
    const QStringList ids = StripDesk::open(engine, windows);
    for (const QString &id : ids) {
        if (!held)
            co_return;
        const auto sending = OverlayControlChannel::send(held->endpoint(), id, method, arguments);
        co_await sending;
    }
}

} // namespace

// At most two ids, the read's strip before the cast's; that is also the order in which commands go
// out. Without a service the list is empty.
QStringList StripDesk::open(const AppEngine &engine, const DesktopWindows *windows)
{
    QStringList ids;
    if (!windows)
        return ids;
    if (const PrompterSession *read = PrompterSession::current(engine))
        if (const auto strip = read->windows().openStripId())
            ids.append(*strip);
    const QString cast = castStripId.toString();
    if (windows->isOpen(cast))
        ids.append(cast);
    return ids;
}

QCoro::Task<void> StripDesk::closeAll(AppEngine &engine, DesktopWindows &windows)
{
    const QPointer<DesktopWindows> service = &windows;
    if (PrompterSession *read = PrompterSession::current(engine)) {
        // The read may end while its strip closes; keep it until then.
        const std::shared_ptr<PrompterSession> keep = read->shared_from_this();
        const auto closing = read->windows().closeStripSurface();
        co_await closing;
    }
    const QString cast = castStripId.toString();
    // Asked after the read's strip has closed, because the service or the cast strip may have gone
    // during that await.
    if (service && service->isOpen(cast)) {
        const auto closing = service->closeWindow(cast);
        co_await closing;
    }
}

QCoro::Task<void> StripDesk::place(AppEngine &engine, const DesktopWindows *windows, StripRect rect)
{
    // The rect's size becomes edges: y 900 and height 120 give bottom 1020.
    const StripPlacement placement{.display = rect.display,
                                   .left = rect.x,
                                   .top = rect.y,
                                   .right = rect.x + rect.width,
                                   .bottom = rect.y + rect.height};
    return tellOpenStrips(engine, windows, QStringLiteral("place"), placement.encode());
}

QCoro::Task<void> StripDesk::setLook(AppEngine &engine, const DesktopWindows *windows, StripLook look)
{
    const QPointer<AppEngine> held = &engine;
    const QPointer<const DesktopWindows> service = windows;
    const auto saving = StripLookStore::save(engine.preferences(), look);
    co_await saving;
    if (!held)
        co_return;
    // `engine` is not touched after the save, only `held`. A service gone by now arrives as null,
    // and then no strip is listed.
    const auto telling = tellOpenStrips(*held, service, QStringLiteral("reloadLook"),
                                        OverlayControlChannel::lookArgs(StripLookStore::toValue(look)));
    co_await telling;
}

QCoro::Task<void> StripDesk::setOverlay(AppEngine &engine, const DesktopWindows *windows, bool on)
{
    const QPointer<AppEngine> held = &engine;
    const QPointer<const DesktopWindows> service = windows;
    const auto saving = StripLookStore::saveOverlay(engine.preferences(), on);
    co_await saving;
    if (!held)
        co_return;
    // No look is passed, just the flag, so this change says nothing about the stored look.
    const auto telling = tellOpenStrips(*held, service, QStringLiteral("reloadLook"),
                                        OverlayControlChannel::lookArgs(std::nullopt, on));
    co_await telling;
}

} // namespace kestrovale
