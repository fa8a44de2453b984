/*
 * Keeps the windows of one prompter read and ends the read once nothing holds it any more. A read
 * is held by surfaces counted through acquire and release, by opens still in flight and by open
 * display windows; the strip overlay is opened without such a hold. Opens run through one
 * coroutine in Private, which books the id before the service answers and settles the books
 * afterwards. Releases, settled opens and the service's change signal lead to the same end check.
 * The service and the engine are watched through QPointer, so either may go away first.
 */
#include "kestrovale/read/read_windows.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/platform/overlay_control_channel.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/read/strip_window_config.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace kestrovale {

using namespace Qt::StringLiterals;

struct ReadWindows::Private {
    PrompterSession &read;
    QPointer<AppEngine> engine;
    QPointer<DesktopWindows> windows;
    Hooks hooks;
    QStringList presentTargets;
    ScopedConnection windowChanges;
    // Surfaces acquired plus windows still opening; maybeEnd does nothing while this is 1 or more.
    int holds = 0;
    // Set by the first hold and not cleared again: it tells a read that has lost its display from
    // one that has had just a strip.
    bool wasHeld = false;
    QStringList windowIds; // in the order they were opened
    QSet<QString> overlayIds;
    // Ids opened without holding the read; maybeEnd passes them over when it looks for an open
    // window that keeps the read going.
    QSet<QString> unheldWindowIds;
    // Shared by strips and displays: a strip opened first ends in "/overlay0" and the display
    // after it in "/w1".
    int windowSeq = 0;

    // The first open overlay in opening order. isOpen is asked as well, because an id can outlast
    // its window in windowIds.
    std::optional<QString> openOverlayWindowId() const
    {
        if (!windows)
            return std::nullopt;
        for (const QString &windowId : windowIds)
            if (overlayIds.contains(windowId) && windows->isOpen(windowId))
                return windowId;
        return std::nullopt;
    }

    // Goes by the prefix of the id, so the answer stays the same after onWindowsChanged has
    // dropped the id from overlayIds.
    bool isStripId(const QString &windowId) const { return windowId.startsWith(read.id() + u"/overlay"); }

    // Ends the read unless a hold or an open held window keeps it. With just a strip open, a read
    // that was never held goes on unless `asked` is set. Once a surface has taken holds from 0 to
    // 1 and back to 0, the same strip no longer keeps it.
    void maybeEnd(bool asked = false)
    {
        if (read.ended() || holds >= 1)
            return;
        if (windows)
            for (const QString &windowId : windowIds)
                if (!unheldWindowIds.contains(windowId) && windows->isOpen(windowId))
                    return;
        if (!asked && !wasHeld && openOverlayWindowId())
            return;
        detach(read.end(), QStringLiteral("PrompterSession.end"));
    }

    void onWindowsChanged()
    {
        // erase returns the iterator after the dropped entry, so the walk stays valid. windowIds
        // is not pruned here, which is why its readers ask isOpen too.
        for (auto *set : {&overlayIds, &unheldWindowIds})
            for (auto it = set->begin(); it != set->end();)
                it = windows->isOpen(*it) ? std::next(it) : set->erase(it);
        maybeEnd();
    }

    QCoro::Task<std::optional<QString>> openWindow(WindowConfig config, QStringList arguments, QString kind,
                                                   bool holdsRead)
    {
        if (!windows || read.ended())
            co_return std::nullopt;
        const QString windowId = read.id() + u'/' + (kind == u"overlay" ? u"overlay"_s : u"w"_s)
            + QString::number(windowSeq++);
        windowIds.append(windowId);
        if (kind == u"overlay")
            overlayIds.insert(windowId);
        if (holdsRead)
            wasHeld = true;
        else
            unheldWindowIds.insert(windowId);
        // Taken for a strip too: a change signal that comes before the service has answered finds
        // holds at 1 and does not end the read.
        ++holds;
        const QPointer<DesktopWindows> service = windows;
        // Runs after success and failure alike, so that the hold taken above is given back. An id
        // that did not open leaves windowIds before maybeEnd looks, and openOverlayWindowId no
        // longer finds it.
        const auto settle = [this, windowId, service] {
            const bool open = service && service->isOpen(windowId);
            if (!open) {
                windowIds.removeAll(windowId);
                unheldWindowIds.remove(windowId);
            }
            holds = std::max(holds - 1, 0);
            maybeEnd();
            return open;
        };
        try {
            const auto opening = service->openWindow(arguments, config, windowId, kind);
            co_await opening;
        } catch (...) {
            settle();
            throw;
        }
        if (settle())
            co_return windowId;
        co_return std::nullopt;
    }

    // Sends without waiting for the answer; with no open strip or no engine the command is
    // dropped.
    void sendToStrip(const QString &method)
    {
        const auto stripId = openOverlayWindowId();
        if (!stripId || !engine)
            return;
        detach(OverlayControlChannel::send(engine->endpoint(), *stripId, method),
               QStringLiteral("PrompterSession.strip"));
    }
};

ReadWindows::ReadWindows(PrompterSession &read, AppEngine &engine, DesktopWindows *windows,
                         QStringList presentTargets, Hooks hooks)
    : d(std::make_unique<Private>(Private{.read = read,
                                          .engine = &engine,
                                          .windows = windows,
                                          .hooks = std::move(hooks),
                                          .presentTargets = std::move(presentTargets)}))
{
    // `windows` may be null: openWindow then gives nothing, and the counted surfaces alone hold
    // the read.
    if (d->windows)
        d->windowChanges = QObject::connect(d->windows.data(), &DesktopWindows::changed, this,
                                            [this] { d->onWindowsChanged(); });
}

// Defined here because destroying `d` needs the complete Private.
ReadWindows::~ReadWindows() = default;

void ReadWindows::acquireSurface()
{
    if (d->read.ended())
        return;
    ++d->holds;
    d->wasHeld = true;
}

void ReadWindows::releaseSurface()
{
    if (d->read.ended())
        return;
    // A release without a hold stays at 0; at -1 the next acquire would only reach 0 and leave its
    // surface uncounted.
    d->holds = std::max(d->holds - 1, 0);
    d->maybeEnd();
}

// Ends even a read that was never held and has its strip open; holds and open held windows still
// prevent it.
void ReadWindows::endUnlessHeld()
{
    d->maybeEnd(true);
}

QCoro::Task<std::optional<QString>> ReadWindows::openDisplaySurface(QString memberName,
                                                                    std::optional<QString> display,
                                                                    std::optional<QString> displayKey)
{
    // d->read is a plain reference, so this keeps the read alive across the awaits below.
    const std::shared_ptr<PrompterSession> keep = d->read.shared_from_this();
    const auto hosting = d->hooks.hostShow();
    const std::optional<HostedShow> show = co_await hosting;
    if (!show)
        co_return std::nullopt;
    const Script &script = d->read.sourceScript();
    // Trimmed for the test alone: a title of blanks gives Kestrovale, while " Act 1" keeps its
    // leading space.
    const QString title = script.title().trimmed().isEmpty() ? u"Kestrovale"_s : script.title();
    const WindowConfig config{.size = {1000, 700},
                              .minimumSize = QSize(640, 420),
                              .title = title,
                              .resizable = true,
                              .borderless = false,
                              .alwaysOnTop = false,
                              .display = display};
    QStringList arguments = WindowBootstrap::encodeDisplayJoin(memberName, show->port, show->secret);
    if (displayKey && !displayKey->isEmpty())
        arguments += WindowBootstrap::encodeDisplayKey(*displayKey);
    const auto opening = d->openWindow(config, arguments, u"detached"_s, true);
    co_return co_await opening;
}

QCoro::Task<std::optional<QString>> ReadWindows::openStripSurface()
{
    if (const auto open = d->openOverlayWindowId())
        co_return open;
    const std::shared_ptr<PrompterSession> keep = d->read.shared_from_this();
    const auto hosting = d->hooks.hostShow();
    const std::optional<HostedShow> show = co_await hosting;
    if (!show)
        co_return std::nullopt;
    const QStringList arguments = WindowBootstrap::encodeDisplayJoin(u"Strip"_s, show->port, show->secret);
    const auto opening = d->openWindow(stripWindowConfig(), arguments, u"overlay"_s, false);
    co_return co_await opening;
}

QCoro::Task<void> ReadWindows::closeStripSurface()
{
    const auto open = d->openOverlayWindowId();
    if (!open)
        co_return;
    const auto closing = d->windows->closeWindow(*open);
    co_await closing;
}

std::optional<QString> ReadWindows::openStripId() const
{
    return d->openOverlayWindowId();
}

QCoro::Task<void> ReadWindows::closeDisplayWindows()
{
    if (!d->windows)
        co_return;
    const std::shared_ptr<PrompterSession> keep = d->read.shared_from_this();
    // A copy, since windowIds may change while a close is awaited. The service pointer is asked
    // again for each id for the same reason.
    const QStringList ids = d->windowIds;
    for (const QString &windowId : ids) {
        if (d->isStripId(windowId) || !d->windows || !d->windows->isOpen(windowId))
            continue;
        const auto closing = d->windows->closeWindow(windowId);
        co_await closing;
    }
}

void ReadWindows::reloadOverlayBindings()
{
    d->sendToStrip(u"reloadBindings"_s);
}

void ReadWindows::toggleOverlayAdjust()
{
    d->sendToStrip(u"adjust"_s);
}

void ReadWindows::toggleOverlayClickThrough()
{
    d->sendToStrip(u"clickThrough"_s);
}

void ReadWindows::collapseOverlay()
{
    d->sendToStrip(u"collapse"_s);
}

void ReadWindows::closeOverlay()
{
    if (const auto open = d->openOverlayWindowId())
        detach(d->windows->closeWindow(*open), QStringLiteral("PrompterSession.closeOverlay"));
}

bool ReadWindows::canOpenWindows() const
{
    return d->windows != nullptr;
}

// An open strip counts as well as a display, since both are listed in windowIds.
bool ReadWindows::hasDetachedWindow() const
{
    if (!d->windows)
        return false;
    return std::any_of(d->windowIds.begin(), d->windowIds.end(),
                       [this](const QString &windowId) { return d->windows->isOpen(windowId); });
}

void ReadWindows::setPresentTargets(const QStringList &targets)
{
    // Order matters here: the same targets in another order are a change. The new list is stored
    // before the hook runs, so the hook can already read it.
    if (targets == d->presentTargets)
        return;
    d->presentTargets = targets;
    d->hooks.targetsChanged();
}

const QStringList &ReadWindows::presentTargets() const
{
    return d->presentTargets;
}

void ReadWindows::stopWatching()
{
    // This connection is what calls onWindowsChanged; once it is gone, a closing window neither
    // prunes the sets nor ends the read.
    d->windowChanges = ScopedConnection();
}

QCoro::Task<void> ReadWindows::closeAll()
{
    if (d->windows) {
        const QStringList ids = d->windowIds;
        for (const QString &windowId : ids) {
            if (!d->windows || !d->windows->isOpen(windowId))
                continue;
            const auto closing = d->windows->closeWindow(windowId);
            co_await closing;
        }
    }
    // With windowIds empty, openOverlayWindowId and hasDetachedWindow find nothing, whatever is
    // left in overlayIds.
    d->windowIds.clear();
    d->unheldWindowIds.clear();
}

} // namespace kestrovale
