/*
 * Keeps the windows that show a read on this computer's displays in line with the screens ticked
 * for it. show, stop and reopen change the wanted state at once and queue a pass; the pass then
 * closes and opens windows until what is shown matches. Passes run one after another on a queue,
 * while the public calls and window signals can change the shared Private state at any co_await,
 * so the coroutines check it again after waiting. Display names are also remembered in the
 * preferences, so that a ticked display can still be listed while it is unplugged.
 */
#include "kestrovale/read/local_screens.h"

#include "kestrovale/connectivity/serial_job_queue.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/ordered_map.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/read/read_windows.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

const QString rememberedKey = u"desk.show.displays"_s;
// Once more displays than this have been seen, the ones seen longest ago are forgotten.
constexpr qsizetype rememberedLimit = 32;

/// One screen that has, or is getting, a window; its identity tells a pass
/// whether the screen was stopped or replaced while its window opened.
struct Shown {
    LocalScreenState state = LocalScreenState::opening;
    // Empty while the window is opening and after a failed opening, so code that looks for closed
    // windows passes such entries by.
    std::optional<QString> windowId;
};

QString displayScreenId(const QString &displayId)
{
    return LocalScreenIds::displayPrefix.toString() + displayId;
}

// Missing text or JSON that is not an object gives an empty map, and an entry whose value is not
// text is skipped, so one bad entry does not cost the others. Entries go in as read, which keeps
// the order of sight across runs.
OrderedMap<QString> loadRemembered(const PreferenceStore &preferences)
{
    OrderedMap<QString> names;
    const std::optional<QString> text = preferences.getText(rememberedKey);
    if (!text)
        return names;
    const OrderedJson json = parseJson(*text);
    if (!json.is_object())
        return names;
    for (const auto &[key, value] : json.items())
        if (const std::optional<QString> name = jsonText(value))
            names.insert(fromJsonString(key), *name);
    return names;
}

QString jsonOf(const OrderedMap<QString> &names)
{
    OrderedJson json = OrderedJson::object();
    for (const auto &[id, name] : names)
        json[toJsonString(id)] = toJsonString(name);
    return fromJsonString(json.dump());
}

} // namespace

bool isLocalScreenId(const QString &id)
{
    return id.startsWith(u"this-computer:");
}

// Takes off the prefix that displayScreenId puts on. An id without that prefix gives nullopt,
// which the callers read as "not tied to a display", as with the separate window.
std::optional<QString> displayOfLocalScreen(const QString &id)
{
    if (!id.startsWith(LocalScreenIds::displayPrefix))
        return std::nullopt;
    return id.mid(LocalScreenIds::displayPrefix.size());
}

// Held by a shared pointer that each coroutine copies, so this state can outlive the LocalScreens
// that made it. The owner pointer may dangle by then, which is why disposed must be checked before
// owner is used.
struct LocalScreens::Private {
    Private(LocalScreens &screens, AppEngine &appEngine, DesktopWindows &desktopWindows, Names given)
        : owner(&screens), engine(appEngine), windows(&desktopWindows), names(std::move(given)),
          queue(appEngine.sharedTimers())
    {
    }

    LocalScreens *owner;
    AppEngine &engine;
    // Becomes null when the DesktopWindows object is destroyed; isOpen then answers false, so the
    // closing code does not reach through a null pointer.
    QPointer<DesktopWindows> windows;
    Names names;
    // Empty until the first listing has answered, and again after a refresh that got no list.
    // displayPresent is then false for any display, so a pass opens nothing on one.
    std::optional<QList<DesktopDisplay>> displays;
    OrderedMap<QString> remembered;
    std::shared_ptr<PrompterSession> read;
    QStringList wanted;
    // The read that the entries in shown were opened for. It differs from read between a show()
    // with another read and the pass that closes the old windows.
    std::shared_ptr<PrompterSession> lastRead;
    QHash<QString, std::shared_ptr<Shown>> shown;
    SerialJobQueue queue;
    ScopedConnection displaysChanged;
    ScopedConnection windowsChanged;
    bool disposed = false;

    void notify()
    {
        if (!disposed)
            Q_EMIT owner->changed();
    }

    bool readEnded() const { return !read || read->ended(); }

    bool displayPresent(const QString &displayId) const
    {
        return displays
            && std::any_of(displays->begin(), displays->end(),
                           [&](const DesktopDisplay &display) { return display.id == displayId; });
    }

    bool isOpen(const QString &windowId) const { return windows && windows->isOpen(windowId); }

    // Merges the displays just seen into the remembered names, the latest at the end, and saves
    // only when something changed.
    void remember(const QList<DesktopDisplay> &seen)
    {
        OrderedMap<QString> copy = remembered;
        for (const auto &[id, name] : LocalScreens::namesOf(seen, names.unnamedDisplay)) {
            // Taken out first so that a display seen again moves to the end and is dropped last.
            copy.remove(id);
            copy.insert(id, name);
        }
        // The front holds the display seen longest ago: with 32 remembered and 2 new ones the map
        // grows to 34, and the first two go.
        while (copy.size() > rememberedLimit)
            copy.remove(copy.entries().first().first);
        // The stored object keeps the order of sight, so order counts here.
        if (copy.entries() == remembered.entries())
            return;
        remembered = std::move(copy);
        detach(engine.preferences().setText(rememberedKey, jsonOf(remembered)), u"remembered displays"_s);
    }

    // Must be called while the owner lives, since the shared state is fetched through it. The
    // queued job holds its own copy, and pass takes it by value, so the coroutine does not depend
    // on the lambda's lifetime.
    QCoro::Task<void> reconcile()
    {
        std::shared_ptr<Private> self = owner->d;
        return queue.run([self]() { return pass(self); });
    }

    /// A task that ends once the passes asked for so far have run.
    QCoro::Task<void> chain()
    {
        return queue.run([]() -> QCoro::Task<void> { co_return; });
    }

    static QCoro::Task<void> pass(std::shared_ptr<Private> self);
    static QCoro::Task<void> open(std::shared_ptr<Private> self, std::shared_ptr<PrompterSession> read,
                                  QString screenId, std::optional<QString> displayId);
    static QCoro::Task<void> closeAll(std::shared_ptr<Private> self);
    static QCoro::Task<void> listAgain(std::shared_ptr<Private> self);
};

// Refreshes the display list from within a running pass. It must not go through refresh(), which
// waits for a pass queued behind the current one and so would never end. When no list comes back,
// the previous one is kept.
QCoro::Task<void> LocalScreens::Private::listAgain(std::shared_ptr<Private> self)
{
    if (!self->windows)
        co_return;
    auto listing = self->windows->listDisplays();
    const auto listed = co_await listing;
    if (self->disposed)
        co_return;
    if (listed && *listed) {
        self->displays = **listed;
        self->remember(**listed);
    }
}

// Brings the windows in line with read and wanted in four steps: close everything if there is no
// live read or the read changed, sort out windows that vanished, close what is no longer wanted,
// open what is missing. The order matters, since each step takes entries out of shown that the
// last one may open afresh.
QCoro::Task<void> LocalScreens::Private::pass(std::shared_ptr<Private> self)
{
    if (self->disposed)
        co_return;
    if (self->readEnded()) {
        if (self->read) {
            self->read.reset();
            self->wanted.clear();
        }
        co_await closeAll(self);
        co_return;
    }
    // Windows are opened through their read's session, so those of the previous read cannot be
    // kept for the next one.
    if (self->read != self->lastRead) {
        co_await closeAll(self);
        if (self->disposed)
            co_return;
        // Read again after the wait: if show() brought yet another read meanwhile, that one is
        // taken, and nothing has been opened in between.
        self->lastRead = self->read;
    }

    QStringList gone;
    for (auto it = self->shown.cbegin(); it != self->shown.cend(); ++it)
        if (it.value()->windowId && !self->isOpen(*it.value()->windowId))
            gone.append(it.key());
    // QHash has no fixed order; sorting makes signals and log lines come in the same order each
    // time.
    gone.sort();
    if (!gone.isEmpty()) {
        // The list is fetched anew before judging, because a window may vanish along with its
        // monitor before the stored list knows that the monitor is gone.
        co_await listAgain(self);
        if (self->disposed)
            co_return;
        for (const QString &id : gone) {
            self->shown.remove(id);
            self->notify();
            const std::optional<QString> display = displayOfLocalScreen(id);
            // A screen that went with its monitor stays in wanted, so the pass after the monitor's
            // return opens it again. One whose display is still there was closed on its own, and
            // is unticked below so that this pass does not reopen it.
            if (display && !self->displayPresent(*display)) {
                self->engine.diagnostic(u"LocalScreens: %1 went with its monitor"_s.arg(id));
                continue;
            }
            self->engine.diagnostic(u"LocalScreens: %1 closed over there — unticked"_s.arg(id));
            self->wanted.removeAll(id);
            if (!self->disposed)
                Q_EMIT self->owner->closedHere(id);
            // A slot connected to closedHere may have disposed of the owner.
            if (self->disposed)
                co_return;
        }
    }

    // The keys are copied because the loop takes entries out of shown.
    QStringList ids = self->shown.keys();
    ids.sort();
    for (const QString &id : ids) {
        const std::optional<QString> display = displayOfLocalScreen(id);
        if (self->wanted.contains(id) && (!display || self->displayPresent(*display)))
            continue;
        // Taken out before its window closes; otherwise the handler for window changes would find
        // an entry without an open window and queue a pass for it.
        const std::shared_ptr<Shown> entry = self->shown.take(id);
        self->notify();
        if (entry && entry->windowId && self->isOpen(*entry->windowId)) {
            auto closing = self->windows->closeWindow(*entry->windowId);
            co_await closing;
            if (self->disposed)
                co_return;
        }
    }

    // Copies, because show() or stop() may change both while a window opens. A different read ends
    // this pass, as that call has queued its own; an id no longer wanted is skipped below.
    const std::shared_ptr<PrompterSession> read = self->read;
    const QStringList wanted = self->wanted;
    for (const QString &id : wanted) {
        if (self->disposed || self->read != read)
            co_return;
        // A failed entry is still in shown, so a pass does not retry it; reopen() has to take it
        // out first. An id listed twice also opens just one window.
        if (self->shown.contains(id) || !self->wanted.contains(id))
            continue;
        const std::optional<QString> display = displayOfLocalScreen(id);
        // A display's screen needs that display to be plugged in. An id without a display is
        // accepted only if it is the separate window's.
        if (display ? !self->displayPresent(*display) : id != LocalScreenIds::window)
            continue;
        co_await open(self, read, id, display);
    }
}

// Opens one window and settles its state. The entry goes into shown before the first wait, so that
// the row reads as opening meanwhile.
QCoro::Task<void> LocalScreens::Private::open(std::shared_ptr<Private> self,
                                              std::shared_ptr<PrompterSession> read, QString screenId,
                                              std::optional<QString> displayId)
{
    const auto record = std::make_shared<Shown>();
    self->shown.insert(screenId, record);
    self->notify();

    const QString name = displayId ? self->remembered.value(*displayId).value_or(self->names.unnamedDisplay)
                                   : self->names.separateWindow;
    // On the display that holds the main window the read gets an ordinary window: no display is
    // passed on, and the state ends as notFullScreen without the placement being asked.
    bool holdsMain = false;
    if (displayId && self->displays)
        for (const DesktopDisplay &display : *self->displays)
            if (display.id == *displayId && display.main)
                holdsMain = true;

    auto opening = read->windows().openDisplaySurface(name, holdsMain ? std::nullopt : displayId,
                                                      displayId ? std::optional<QString>(screenId)
                                                                : std::nullopt);
    const std::optional<QString> window = co_await opening;
    // Compares the record itself and not just the id, so a newer entry under the same id does not
    // pass for this one.
    const auto stillThis = [&] { return !self->disposed && self->shown.value(screenId) == record; };
    // The entry was dropped while the window opened. Its id was never stored there, so nothing
    // else would close this window.
    if (!stillThis()) {
        if (window && self->isOpen(*window)) {
            auto closing = self->windows->closeWindow(*window);
            co_await closing;
        }
        co_return;
    }
    if (!window) {
        record->state = LocalScreenState::failed;
        self->notify();
        co_return;
    }
    record->windowId = window;
    if (!displayId || holdsMain) {
        record->state = holdsMain ? LocalScreenState::notFullScreen : LocalScreenState::showing;
        self->notify();
        co_return;
    }
    // Success needs both the right display and a window that fills it. Asked for display B but
    // filling display A, landed is A and fills stays false; the window is made ordinary and the
    // state becomes notFullScreen. No answer about the placement counts the same way.
    bool fills = false;
    std::optional<QString> landed;
    if (self->windows) {
        auto asking = self->windows->placementOf(*window);
        const auto placed = co_await asking;
        if (placed && *placed) {
            landed = (*placed)->display;
            fills = landed == displayId && (*placed)->fills;
        }
    }
    if (!fills) {
        if (self->windows) {
            auto ordinary = self->windows->makeOrdinary(*window);
            co_await ordinary;
        }
        self->engine.diagnostic(u"LocalScreens: %1 asked for display %2, landed on %3 (fills: %4)"_s.arg(
            screenId, *displayId, landed.value_or(u"none"_s), fills ? u"true"_s : u"false"_s));
        if (!stillThis())
            co_return;
    }
    record->state = fills ? LocalScreenState::showing : LocalScreenState::notFullScreen;
    self->notify();
}

// Clears shown before closing, so the handler for window changes does not take these closings for
// windows that went by themselves. Each window is checked again just before its turn, as it may
// have closed during an earlier wait.
QCoro::Task<void> LocalScreens::Private::closeAll(std::shared_ptr<Private> self)
{
    if (self->shown.isEmpty())
        co_return;
    QStringList windowIds;
    for (const std::shared_ptr<Shown> &entry : std::as_const(self->shown))
        if (entry->windowId)
            windowIds.append(*entry->windowId);
    self->shown.clear();
    self->notify();
    windowIds.sort();
    for (const QString &windowId : windowIds) {
        if (!self->isOpen(windowId))
            continue;
        auto closing = self->windows->closeWindow(windowId);
        co_await closing;
    }
}

LocalScreens::LocalScreens(AppEngine &engine, DesktopWindows &windows, Names names)
    : d(std::make_shared<Private>(*this, engine, windows, std::move(names)))
{
    // Has to come before the first refresh: remember() adds to this map and saves it, and starting
    // from an empty one would overwrite the stored names.
    d->remembered = loadRemembered(engine.preferences());
    d->displaysChanged = connect(&windows, &DesktopWindows::displaysChanged, this,
                                 [this] { detach(refresh(), u"local screens"_s); });
    // Queues a pass only when a window still in shown has gone or the read has ended. Closings
    // made by a pass are not noticed here, since it removes their entries first.
    d->windowsChanged = connect(&windows, &DesktopWindows::changed, this, [this] {
        if (d->disposed)
            return;
        bool goneWindow = false;
        for (const std::shared_ptr<Shown> &entry : std::as_const(d->shown))
            if (entry->windowId && !d->isOpen(*entry->windowId))
                goneWindow = true;
        if (goneWindow || (d->read && d->read->ended()))
            detach(d->reconcile(), u"local screens"_s);
    });
    detach(refresh(), u"local screens"_s);
}

LocalScreens::~LocalScreens()
{
    dispose();
}

// Keeps only the targets that are local screens. The same read with the same list in the same
// order changes nothing and just waits for the passes already queued. Otherwise wantedFor()
// answers with the new list at once, while the windows follow in the pass.
QCoro::Task<void> LocalScreens::show(std::shared_ptr<PrompterSession> read, QStringList targets)
{
    QStringList wanted;
    for (const QString &target : targets)
        if (isLocalScreenId(target))
            wanted.append(target);
    if (read == d->read && wanted == d->wanted)
        return d->chain();
    d->read = std::move(read);
    d->wanted = std::move(wanted);
    d->notify();
    return d->reconcile();
}

QCoro::Task<void> LocalScreens::stop()
{
    if (!d->read && d->wanted.isEmpty() && d->shown.isEmpty())
        return d->chain();
    d->read.reset();
    d->wanted.clear();
    d->notify();
    return d->reconcile();
}

// Works on its own copy of the shared state, as the object may be destroyed while the list is on
// its way. A pass follows even when the list is unchanged.
QCoro::Task<void> LocalScreens::refresh()
{
    const std::shared_ptr<Private> self = d;
    if (self->disposed || !self->windows)
        co_return;
    auto listing = self->windows->listDisplays();
    const auto listed = co_await listing;
    if (self->disposed)
        co_return;
    const std::optional<QList<DesktopDisplay>> previous = self->displays;
    self->displays = listed ? *listed : std::nullopt;
    if (self->displays)
        self->remember(*self->displays);
    // Tells listeners on the first listing, on a listing that brought nothing, and when the
    // displays differ from before.
    if (!previous || !self->displays || *previous != *self->displays)
        self->notify();
    auto passing = self->reconcile();
    co_await passing;
}

QCoro::Task<void> LocalScreens::reopen(const QString &screenId)
{
    const std::optional<LocalScreenState> state = stateOf(screenId);
    if (state != LocalScreenState::failed && state != LocalScreenState::closedHere)
        return d->chain();
    // With its entry gone, a screen that is still wanted looks unopened to the next pass, which
    // tries it again.
    d->shown.remove(screenId);
    d->notify();
    return d->reconcile();
}

// An ended read gets an empty list even before a pass has cleared its ticks.
QStringList LocalScreens::wantedFor(const PrompterSession *read) const
{
    if (!read || d->read.get() != read || read->ended())
        return {};
    return d->wanted;
}

bool LocalScreens::holdsWindowFor(const PrompterSession *read) const
{
    if (!read || d->read.get() != read)
        return false;
    return std::any_of(d->shown.cbegin(), d->shown.cend(), [this](const std::shared_ptr<Shown> &entry) {
        return entry->windowId && d->isOpen(*entry->windowId);
    });
}

std::optional<LocalScreenState> LocalScreens::stateOf(const QString &screenId) const
{
    if (const std::shared_ptr<Shown> entry = d->shown.value(screenId))
        return entry->state;
    return std::nullopt;
}

std::optional<QString> LocalScreens::rowOfWindow(const QString &windowId) const
{
    // An entry still without a window holds an empty optional, which equals no id, so it cannot
    // match.
    for (auto it = d->shown.cbegin(); it != d->shown.cend(); ++it)
        if (it.value()->windowId == windowId)
            return it.key();
    return std::nullopt;
}

// Lists the displays present and the ticked ones that are only remembered, sorted by name, with
// the separate window last. The final field of a row tells whether it can be shown now: false for
// a remembered display that is unplugged. Without a display list only the separate window is
// returned.
QList<LocalScreen> LocalScreens::screens(const std::function<bool(const QString &screenId)> &isTicked) const
{
    QList<LocalScreen> rows;
    if (d->displays) {
        QHash<QString, QString> names;
        for (const auto &[id, name] : namesOf(*d->displays, d->names.unnamedDisplay))
            names.insert(id, name);
        QSet<QString> current;
        for (const DesktopDisplay &display : std::as_const(*d->displays)) {
            const QString id = displayScreenId(display.id);
            current.insert(display.id);
            // The main window's display is no place to show a read unless asked.
            if (display.main && !isTicked(id))
                continue;
            rows.append({id, names.value(display.id), display.id, true});
        }
        for (const auto &[displayId, name] : d->remembered) {
            const QString id = displayScreenId(displayId);
            if (!current.contains(displayId) && isTicked(id))
                rows.append({id, name, displayId, false});
        }
        std::stable_sort(rows.begin(), rows.end(), [](const LocalScreen &a, const LocalScreen &b) {
            // Case is ignored, so "Hall" and "hall" tie and the id decides, which keeps the order
            // steady.
            const int byName = a.name.toLower().compare(b.name.toLower());
            return byName != 0 ? byName < 0 : a.id < b.id;
        });
    }
    rows.append({LocalScreenIds::window.toString(), QString(), std::nullopt, true});
    return rows;
}

QSet<QString> LocalScreens::knownIds() const
{
    QSet<QString> ids{LocalScreenIds::window.toString()};
    for (const auto &[displayId, name] : d->remembered)
        ids.insert(displayScreenId(displayId));
    if (d->displays)
        for (const DesktopDisplay &display : std::as_const(*d->displays))
            ids.insert(displayScreenId(display.id));
    return ids;
}

QList<std::pair<QString, QString>> LocalScreens::rememberedNames() const
{
    return d->remembered.entries();
}

void LocalScreens::dispose()
{
    if (d->disposed)
        return;
    // Set first, so that coroutines still waiting stop at their next check and notify() stays
    // silent. A second call, such as the destructor's after an explicit one, returns above.
    d->disposed = true;
    d->queue.close();
    d->displaysChanged.disconnect();
    d->windowsChanged.disconnect();
}

// Names displays from left to right, then top to bottom, then by id, and numbers only names that
// occur more than once. Two displays called "Studio" at left 0 and 1920 become "Studio (1)" and
// "Studio (2)", while a single "Hall" keeps its name. Displays without a name share the fallback
// and are numbered alike.
QList<std::pair<QString, QString>> LocalScreens::namesOf(const QList<DesktopDisplay> &displays,
                                                         const QString &unnamedDisplay)
{
    QList<DesktopDisplay> sorted = displays;
    std::stable_sort(sorted.begin(), sorted.end(), [](const DesktopDisplay &a, const DesktopDisplay &b) {
        if (a.bounds.left() != b.bounds.left())
            return a.bounds.left() < b.bounds.left();
        if (a.bounds.top() != b.bounds.top())
            return a.bounds.top() < b.bounds.top();
        return a.id < b.id;
    });
    const auto baseOf = [&](const DesktopDisplay &display) {
        return display.name.isEmpty() ? unnamedDisplay : display.name;
    };
    // Counted in full beforehand, since the first of two equal names already needs its number.
    QHash<QString, int> uses;
    for (const DesktopDisplay &display : sorted)
        ++uses[baseOf(display)];
    QHash<QString, int> running;
    QList<std::pair<QString, QString>> names;
    for (const DesktopDisplay &display : sorted) {
        const QString base = baseOf(display);
        names.append({display.id, uses.value(base) > 1 ? u"%1 (%2)"_s.arg(base).arg(++running[base]) : base});
    }
    return names;
}

} // namespace kestrovale
