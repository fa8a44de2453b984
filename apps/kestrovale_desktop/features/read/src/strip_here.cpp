/*
 * Keeps a strip open on this computer while its standing tick is set, for whichever read is
 * current. Changes of the ticks, the windows and the engine's reads all lead to one look, sync,
 * which compares the choice with what is open and then opens, closes or unticks. Opening is
 * asynchronous: `busy` holds back further looks until it is done, and a new look follows at once.
 * The state is shared with that coroutine, so it can outlive the StripHere, and `disposed` tells
 * it to stop.
 */
#include "kestrovale/read/strip_here.h"

#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/desktop_engine/engine_scope.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/read/read_windows.h"

#include <QPointer>

#include <optional>

namespace kestrovale {

struct StripHere::Private {
    AppEngine &engine;
    StandingTicks &ticks;
    QList<QMetaObject::Connection> signals_;
    // The strip last seen open. Still set when no strip is open any more, it tells sync that the
    // strip was closed.
    std::optional<QString> openId;
    std::weak_ptr<PrompterSession> openRead;
    // The read whose strip failed to open; it is not tried again until the choice is unticked or a
    // look finds no running read.
    std::weak_ptr<PrompterSession> triedRead;
    /// The choice as the last look saw it: unticking is a change of it.
    bool wantedBefore = false;
    bool busy = false;
    bool disposed = false;

    bool wanted() const { return ticks.stripOf(StandingTicks::thisComputer.toString()); }

    // Two owners are the same when neither orders before the other. The expired check also keeps
    // an empty `held` from matching a null `read`.
    static bool same(const std::weak_ptr<PrompterSession> &held, const std::shared_ptr<PrompterSession> &read)
    {
        return !held.owner_before(read) && !read.owner_before(held) && !held.expired();
    }

    static void sync(const std::shared_ptr<Private> &self);
    static QCoro::Task<void> open(std::shared_ptr<Private> self, std::shared_ptr<PrompterSession> read);
};

void StripHere::Private::sync(const std::shared_ptr<Private> &self)
{
    // Returning before wantedBefore is updated matters: if the tick goes while a strip is opening,
    // the look after the opening still sees true turn to false and closes it.
    if (self->disposed || self->busy)
        return;
    const bool wanted = self->wanted();
    const bool unticked = self->wantedBefore && !wanted;
    self->wantedBefore = wanted;
    PrompterSession *current = PrompterSession::current(self->engine);
    if (!current || current->ended()) {
        self->openId.reset();
        self->openRead.reset();
        self->triedRead.reset();
        return;
    }
    const std::shared_ptr<PrompterSession> read = current->shared_from_this();
    if (const std::optional<QString> strip = read->windows().openStripId()) {
        self->openId = strip;
        self->openRead = read;
        // Only unticking closes it: a strip asked for another way (the
        // text's menu, the prompter's button) stays while the choice is off.
        if (unticked)
            detach(read->windows().closeStripSurface(), QStringLiteral("the strip here"));
        return;
    }
    if (!wanted) {
        self->openId.reset();
        self->triedRead.reset();
        return;
    }
    if (same(self->triedRead, read))
        return;
    if (self->openId && same(self->openRead, read)) {
        // Closed since it was seen open, by hand or with every strip: the
        // choice follows, so that it does not come back.
        self->openId.reset();
        self->ticks.setStrip(false);
        return;
    }
    // Set before the call, since the coroutine may run, and windows may signal, before detach
    // returns.
    self->busy = true;
    detach(open(self, read), QStringLiteral("the strip here"));
}

QCoro::Task<void> StripHere::Private::open(std::shared_ptr<Private> self,
                                           std::shared_ptr<PrompterSession> read)
{
    std::optional<QString> opened;
    try {
        auto opening = read->windows().openStripSurface();
        opened = co_await opening;
    } catch (const std::exception &failure) {
        // The engine is there while the strip here is not disposed.
        if (!self->disposed)
            self->engine.diagnostic(QStringLiteral("StripHere: the strip did not open: ")
                                    + QString::fromUtf8(failure.what()));
    }
    // Cleared before the closing sync, which would otherwise return at once.
    self->busy = false;
    if (self->disposed)
        co_return;
    // Asks what is open now instead of using the returned id, as the strip may have closed again
    // by this time.
    if (const std::optional<QString> strip = read->windows().openStripId()) {
        self->openId = strip;
        self->openRead = read;
    } else {
        self->triedRead = read;
    }
    sync(self);
}

StripHere::StripHere(AppEngine &engine, StandingTicks &ticks, DesktopWindows &windows)
    : d(std::make_shared<Private>(Private{.engine = engine, .ticks = ticks}))
{
    // Holds the state weakly, so that the connections do not keep it alive.
    const auto look = [weak = std::weak_ptr<Private>(d)] {
        if (const auto self = weak.lock())
            Private::sync(self);
    };
    d->signals_ = {connect(&ticks, &Observable::changed, this, look),
                   connect(&windows, &DesktopWindows::changed, this, look),
                   connect(&engine.scope(), &EngineScope::readsChanged, this, look)};
    Private::sync(d);
}

StripHere::~StripHere()
{
    dispose();
}

void StripHere::dispose()
{
    d->disposed = true;
    for (const QMetaObject::Connection &connection : std::as_const(d->signals_))
        disconnect(connection);
    d->signals_.clear();
}

} // namespace kestrovale
