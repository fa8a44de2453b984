/*
 * Keeps one strip window on this computer in step with what the hub says a cast wants. Hub signals
 * lead to three paths: opening or closing the window, storing and passing on the look the cast
 * sends, and placing the open strips. The coroutines share one state object and hold it by shared
 * pointer, so it outlives the owner while they are suspended. Engine, hub and windows are only
 * watched, so each may be gone when a coroutine resumes and is checked again before later use.
 */
#include "kestrovale/read/cast_strip.h"

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/platform/overlay_control_channel.h"
#include "kestrovale/read/strip_desk.h"
#include "kestrovale/read/strip_window_config.h"
#include "kestrovale/windows/strip_look_store.h"

#include <QPointer>

#include <optional>

namespace kestrovale {

using namespace Qt::StringLiterals;

struct CastStrip::Private {
    QPointer<AppEngine> engine;
    QPointer<DesktopConnectivity> hub;
    QPointer<DesktopWindows> windows;
    QList<QMetaObject::Connection> signals_;
    /// An open is in flight: a second would ask the host again, and a
    /// "no strip" meanwhile would find nothing open to close.
    bool opening = false;
    bool disposed = false;

    static QString id() { return StripDesk::castStripId.toString(); }

    // Compares what the cast wants with what is open and takes at most one step. Wanted, closed
    // and hosted with a port opens; not wanted but open closes; the other cases change nothing, so
    // repeated calls are harmless.
    static void sync(const std::shared_ptr<Private> &self);
    static QCoro::Task<void> open(std::shared_ptr<Private> self, int port, QString secret);
    static QCoro::Task<void> takeLook(std::shared_ptr<Private> self);
    void note(const QString &what) const
    {
        if (engine)
            engine->diagnostic(u"CastStrip: "_s + what);
    }
};

void CastStrip::Private::sync(const std::shared_ptr<Private> &self)
{
    if (self->disposed || self->opening || !self->hub || !self->windows)
        return;
    const bool open = self->windows->isOpen(id());
    if (self->hub->castWantsStrip()) {
        if (open || !self->hub->isHosting())
            return;
        const std::optional<int> port = self->hub->hostPort();
        if (!port)
            return;
        // Set before the call because a QCoro task runs at once up to its first suspension: an
        // open that finished without suspending would clear the flag first, and it would then stay
        // set and block every later sync.
        self->opening = true;
        detach(Private::open(self, *port, self->hub->hostSecret()), u"the cast strip"_s);
    } else if (open) {
        detach(self->windows->closeWindow(id()), u"the cast strip"_s);
    }
}

QCoro::Task<void> CastStrip::Private::open(std::shared_ptr<Private> self, int port, QString secret)
{
    try {
        const auto opening = self->windows->openWindow(WindowBootstrap::encodeDisplayJoin(u"Strip"_s, port,
                                                                                          secret),
                                                       stripWindowConfig(), id(), u"overlay"_s);
        co_await opening;
    } catch (const std::exception &failure) {
        self->note(u"the strip did not open: "_s + QString::fromUtf8(failure.what()));
    }
    // Reached after a failed open too, since the exception is caught above; otherwise one failure
    // would stop all later opens and closes.
    self->opening = false;
    // The cast may have stopped asking meanwhile.
    sync(self);
}

QCoro::Task<void> CastStrip::Private::takeLook(std::shared_ptr<Private> self)
{
    if (self->disposed || !self->hub || !self->engine)
        co_return;
    const std::optional<ScreenFormSet> form = self->hub->castScreenForm();
    if (!form)
        co_return;
    // A copy: it holds the preference backend even if the engine goes meanwhile.
    const PreferenceStore preferences = self->engine->preferences();
    // The cast's values are laid over the stored look, and the merged result is what gets saved
    // and sent.
    const StripLook look = StripLookStore::read(preferences).copyWith(form->lookValues());
    const auto saving = StripLookStore::save(preferences, look);
    if (const PreferenceWrite saved = co_await saving; !saved) {
        self->note(u"the cast's look was not stored: "_s + saved.error().message());
        co_return;
    }
    // Tests whether a flag was given, not its value: a given false is stored as false, while none
    // leaves the stored flag alone.
    if (form->overlay) {
        const auto savingOverlay = StripLookStore::saveOverlay(preferences, *form->overlay);
        if (const PreferenceWrite saved = co_await savingOverlay; !saved) {
            self->note(u"the cast's overlay flag was not stored: "_s + saved.error().message());
            co_return;
        }
    }
    // The saves may have suspended, so everything is checked anew. With no strip open the look is
    // stored all the same.
    if (self->disposed || !self->engine || !self->windows || !self->windows->isOpen(id()))
        co_return;
    const auto sending = OverlayControlChannel::send(
        self->engine->endpoint(), id(), u"reloadLook"_s,
        OverlayControlChannel::lookArgs(StripLookStore::toValue(look), form->overlay));
    co_await sending;
}

CastStrip::CastStrip(AppEngine &engine, DesktopConnectivity &hub, DesktopWindows &windows)
    : d(std::make_shared<Private>(Private{.engine = &engine, .hub = &hub, .windows = &windows}))
{
    // Weak, so that the connections do not keep the state alive.
    const std::weak_ptr<Private> weak = d;
    d->signals_ = {
        connect(&hub, &DesktopConnectivity::castWantsStripChanged, this,
                [weak] {
                    if (const auto self = weak.lock())
                        Private::sync(self);
                }),
        connect(&hub, &DesktopConnectivity::castScreenFormChanged, this,
                [weak] {
                    if (const auto self = weak.lock())
                        detach(Private::takeLook(self), u"the cast strip's look"_s);
                }),
        connect(&hub, &DesktopConnectivity::castStripPlaces, this,
                [weak](const StripRect &rect) {
                    const auto self = weak.lock();
                    if (self && !self->disposed && self->engine)
                        detach(StripDesk::place(*self->engine, self->windows, rect),
                               u"the cast strip's place"_s);
                }),
    };
    // A cast that already wants its strip gives no change signal, so the state is looked at once
    // here.
    Private::sync(d);
}

CastStrip::~CastStrip()
{
    dispose();
}

void CastStrip::dispose()
{
    // An open in flight still finishes, but the sync it ends with then returns at once. A second
    // call finds no connections left and changes nothing.
    d->disposed = true;
    for (const QMetaObject::Connection &connection : std::as_const(d->signals_))
        disconnect(connection);
    d->signals_.clear();
}

} // namespace kestrovale
