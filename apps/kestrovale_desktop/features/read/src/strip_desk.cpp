#include "kestrovale/read/strip_desk.h"

#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/read/read_windows.h"

#include <QPointer>

#include <memory>

namespace kestrovale {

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
    if (service && service->isOpen(cast)) {
        const auto closing = service->closeWindow(cast);
        co_await closing;
    }
}

} // namespace kestrovale
