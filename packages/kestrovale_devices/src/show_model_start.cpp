/*
 * Starts, extends, steers and stops a show, and keeps a hold on the read that carries it. start()
 * collects the ticked targets and either extends the running read of the same script or starts a
 * new one; play() and startAtOnceOrOpen() wrap it and open the show list when the user has to
 * choose. The work is done in coroutines, so the model may be destroyed or disposed during an
 * await and is checked again after it before its state is used. The starting flag keeps a second
 * start() out and makes settle() leave screens and hold alone.
 */
#include "show_model_state.h"

#include "kestrovale/engine/detach.h"

#include <QPointer>

#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Compares ids, not pointers. Null never matches, not even another null, so "no read" is not taken
// for "the same read".
bool sameRead(const ShowRead *a, const ShowRead *b)
{
    return a && b && a->readId() == b->readId();
}

/// A new read of the presented script on the devices and screens: for the
/// screens first, so that a window of theirs can hold it, then through the
/// launch plan unless the screens or the strip alone carry the show. The
/// read made for the screens ends at the end unless something holds it.
QCoro::Task<void> startNewShow(QPointer<DesktopShowModel> model, DesktopShowModel::State &d, Script script,
                               int startParagraph, QStringList deviceTargets, QStringList localTargets,
                               std::shared_ptr<ShowRead> &forScreens)
{
    // The model is tested first, as d belongs to it and must not be touched once it is gone.
    const auto gone = [&] { return !model || d.disposed; };
    bool windowHeld = false;
    if (!localTargets.isEmpty()) {
        auto starting = d.s.prompter->startReadForScreens(script, startParagraph, true);
        // Written straight into the variable of start(), which can then end this read even when a
        // later step throws or returns early.
        forScreens = co_await starting;
        if (gone())
            co_return;
        if (forScreens && d.s.screens) {
            auto showing = d.s.screens->show(forScreens, localTargets);
            co_await showing;
            if (gone())
                co_return;
            windowHeld = d.s.screens->holdsWindowFor(forScreens.get());
        }
    }

    // The plan is skipped only if a local window really holds the read and no device is ticked.
    // With one device ticked, or when the window failed to open, launch() still runs.
    bool launchSkipped = deviceTargets.isEmpty() && forScreens && windowHeld;
    // The strip carries the show alone only if nothing else is ticked, this computer's full text
    // included. If no read comes back, the launch plan below takes over.
    if (!launchSkipped && deviceTargets.isEmpty() && localTargets.isEmpty() && !d.s.ticks->thisDeviceReads()
        && d.stripHere()) {
        auto starting = d.s.prompter->startReadForScreens(script, startParagraph, true);
        std::shared_ptr<ShowRead> alone = co_await starting;
        if (gone())
            co_return;
        if (alone) {
            d.stripAloneRead = std::move(alone);
            launchSkipped = true;
        }
    }
    if (!launchSkipped) {
        const int deviceCount = int(d.devices().size());
        // No selection and an empty one are different: with no devices at all it stays unset,
        // while three devices with none ticked give an empty list.
        std::optional<QStringList> selection;
        if (deviceCount > 0)
            selection = deviceTargets;
        auto launching = d.s.prompter->launch(deviceCount, windowHeld, selection, script, startParagraph);
        co_await launching;
        if (gone())
            co_return;
    }

    // The plan may have started a read of its own: the screens follow it.
    const std::shared_ptr<ShowRead> now = d.currentRead();
    if (!localTargets.isEmpty() && now && d.s.screens) {
        auto showing = d.s.screens->show(now, localTargets);
        co_await showing;
    }
}

/// The read of the presented script runs already: it only gains targets.
QCoro::Task<void> extendRunningShow(QPointer<DesktopShowModel> model, DesktopShowModel::State &d,
                                    std::shared_ptr<ShowRead> read, QStringList deviceTargets,
                                    QStringList localTargets)
{
    // Hosting is awaited before the read names its targets, and the model is checked in between.
    auto hosting = d.s.hub->startHosting();
    co_await hosting;
    if (!model || d.disposed)
        co_return;
    read->setPresentTargets(deviceTargets);
    if (!localTargets.isEmpty() && d.s.screens) {
        auto showing = d.s.screens->show(read, localTargets);
        co_await showing;
    }
}

} // namespace

void DesktopShowModel::State::holdRead()
{
    const std::shared_ptr<ShowRead> read = currentRead();
    // Forgotten as soon as another read, or none, is current, so that it cannot keep an old read
    // alive.
    if (stripAloneRead && !sameRead(stripAloneRead.get(), read.get()))
        stripAloneRead.reset();

    bool wanted = false;
    // A read already held stays held for as long as the show is live. A new one is taken only if
    // it is led from the editor or shown on a local screen.
    if (read && live())
        wanted = sameRead(heldRead.get(), read.get()) || read->ledFromEditor()
            || (s.screens && s.screens->showsFor(read.get()));
    if (wanted && sameRead(heldRead.get(), read.get()))
        return;

    // At most one read is held. The new one is acquired before the old one is released, and an old
    // one that has already ended is dropped without a release.
    const std::shared_ptr<ShowRead> old = std::exchange(heldRead, nullptr);
    if (wanted) {
        read->acquireSurface();
        heldRead = read;
    }
    // Last, as releasing may end the old read.
    if (old && !old->ended())
        old->releaseSurface();
}

// Removes the id from the targets and then disconnects it if it joined as a display. A local
// display stays connected, as does a member of any other role.
void DesktopShowModel::State::takeOff(ShowRead &read, const QString &id)
{
    QStringList targets = read.presentTargets();
    targets.removeAll(id);
    read.setPresentTargets(targets);

    for (const HostMember &member : s.hub->members()) {
        if (member.deviceId != id || member.role != SessionRole::display)
            continue;
        const std::optional<MountedSource> source = s.hub->sourceFor(id);
        if (!source || !source->localDisplay)
            s.hub->disconnectDevice(id);
        return;
    }
}

void DesktopShowModel::State::setFullHere(bool on)
{
    // Stored first and in every case, so without a read the choice simply waits for the next show.
    s.ticks->setThisDeviceReads(on);
    if (!currentRead())
        return;
    if (on) {
        if (live())
            s.prompter->readHere(true);
    } else if (s.prompter->readingHere()) {
        // Where the show can go on without reading here, operate() keeps the read held and led
        // from the editor. Otherwise reading here just ends.
        if (q.canOperate())
            q.operate();
        else
            s.prompter->readHere(false);
    }
}

void DesktopShowModel::present(const Script &script, int startParagraph)
{
    // Presenting the same script at the same paragraph again is silent, so listeners are not woken
    // for nothing. A different paragraph alone is a change.
    if (d->presented && d->presented->isSameValue(script) && d->startParagraph == startParagraph)
        return;
    d->presented = script;
    d->startParagraph = startParagraph;
    d->notify();
}

namespace {

/// The words of an error a collaborator threw.
ShowStartFailure failureOf(const std::exception_ptr &thrown)
{
    try {
        // Throwing again is the way to get at the type behind the pointer, which must not be null.
        std::rethrow_exception(thrown);
    } catch (const std::exception &error) {
        return {QString::fromUtf8(error.what())};
    } catch (...) {
        return {u"unknown error"_s};
    }
}

} // namespace

QCoro::Task<ShowStartResult> DesktopShowModel::play(Script script, bool pickerForced, int startParagraph)
{
    const QPointer<DesktopShowModel> alive(this);
    // Comes before everything else, as canStart() and start() work from the presented script and
    // not from the arguments.
    present(script, startParagraph);
    if (!pickerForced) {
        if (d->s.ticks->thisDeviceReads()) {
            auto opening = d->s.prompter->showPromptWindow(script, startParagraph);
            co_await opening;
            co_return ShowStartResult();
        }
        if (d->phase() == ShowPhase::idle && (d->canStart() || d->stripHere())) {
            auto starting = start();
            const ShowStartResult started = co_await starting;
            // Falls through to the list only if the start went without an error but nothing is
            // live. A failure goes back to the caller with the list left closed.
            if (!started || !alive || d->disposed || d->phase() == ShowPhase::live)
                co_return started;
        }
    }
    if (!d->disposed && d->s.shell.openShowList)
        d->s.shell.openShowList();
    co_return ShowStartResult();
}

QCoro::Task<ShowStartResult> DesktopShowModel::start()
{
    if (!d->presented || d->starting)
        co_return ShowStartResult();
    // Collected before the first await, so ticks changed while the start runs do not alter its
    // targets. Local screens are left out here because they travel in their own list.
    QStringList deviceTargets;
    for (const DeviceRow &row : d->rows())
        if (row.ticked && row.relation != DeviceRelation::display)
            deviceTargets.append(row.id);
    const QStringList localTargets = d->localTargets();

    d->starting = true;
    d->notify();

    const QPointer<DesktopShowModel> alive(this);
    const Script script = *d->presented;
    const int startParagraph = d->startParagraph;
    std::shared_ptr<ShowRead> forScreens;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<ShowRead> read = d->currentRead();
        // The script's id decides, so an edited text with the same id extends the running read.
        // The start paragraph plays no part in that case.
        if (read && read->script().id() == script.id()) {
            auto extending = extendRunningShow(alive, *d, read, deviceTargets, localTargets);
            co_await extending;
        } else {
            auto launching = startNewShow(alive, *d, script, startParagraph, deviceTargets, localTargets,
                                          forScreens);
            co_await launching;
        }
    } catch (...) {
        // Kept for later, so that the clean-up below runs after a failure too. Without it the
        // starting flag would stay set and block each later start.
        failure = std::current_exception();
    }
    // Also after a failure: a paused read that nothing shows must not linger.
    if (forScreens)
        forScreens->endUnlessHeld();
    // From here on d may be gone; the result is built from local variables alone.
    if (!alive)
        co_return failure ? ShowStartResult(failureOf(failure)) : ShowStartResult();

    d->starting = false;
    // Gives settle() its baseline: a show started with two ticks stops when the count falls to 0,
    // while one started with none goes on.
    d->lastTickCount = int(d->s.ticks->ticked().size());
    if (!d->disposed)
        d->holdRead();
    d->notify();
    if (failure)
        co_return failureOf(failure);

    // Extending a show that is led from the editor does not bring reading back by itself, so a set
    // tick is honoured here, once the read is held.
    if (!d->disposed && d->s.ticks->thisDeviceReads() && d->live() && d->ledHere())
        d->s.prompter->readHere(true);
    co_return ShowStartResult();
}

QCoro::Task<void> DesktopShowModel::stop()
{
    // First of all, so that the delayed check cannot open the list for a show that is being
    // stopped.
    if (d->launchTimer)
        d->s.timers->cancel(*std::exchange(d->launchTimer, std::nullopt));
    const std::shared_ptr<ShowRead> read = d->currentRead();
    if (!read)
        co_return;

    // A copy, as takeOff() replaces the read's targets during the loop.
    const QStringList targets = read->presentTargets();
    for (const QString &id : targets)
        d->takeOff(*read, id);
    // Screens that joined by themselves are not among the targets, so they are disconnected
    // separately.
    for (const QString &id : d->joinedScreens())
        if (d->s.ticks->isTicked(id))
            d->s.hub->disconnectDevice(id);
    // Withdrawn before the await, so live() no longer counts joined screens that have yet to
    // leave.
    read->withdraw();
    d->stripAloneRead.reset();
    if (d->s.screens) {
        const QPointer<DesktopShowModel> alive(this);
        auto stopping = d->s.screens->stop();
        co_await stopping;
        if (!alive)
            co_return;
    }

    // With 0 here, a later settle() that finds no ticks does not call stop() a second time.
    d->lastTickCount = 0;
    if (d->disposed)
        co_return;
    d->holdRead();
    d->notify();
    if (d->s.shell.sayStopped)
        d->s.shell.sayStopped();
}

QCoro::Task<ShowStartResult> DesktopShowModel::startAtOnceOrOpen()
{
    if (startsAtOnce() && d->canStart()) {
        const QPointer<DesktopShowModel> alive(this);
        auto starting = start();
        const ShowStartResult started = co_await starting;
        if (!started || !alive || d->disposed)
            co_return started;
        // At most one delayed check is pending; a newer start replaces the older one.
        if (d->launchTimer)
            d->s.timers->cancel(*d->launchTimer);
        State *const state = d.get();
        // The raw state pointer is valid only as long as the model, so alive is tested before it
        // is used.
        d->launchTimer = d->s.timers->singleShot(d->s.launchDelay, [alive, state] {
            if (!alive)
                return;
            state->launchTimer.reset();
            if (state->disposed || state->starting || !state->live())
                return;
            // One ticked row in any other state is enough, such as joining or away, and the list
            // opens once.
            for (const DeviceRow &row : state->rows()) {
                if (row.ticked && row.status != DeviceRowStatus::showing) {
                    // Something the user chose is not showing yet: let them see which.
                    if (state->s.shell.openShowList)
                        state->s.shell.openShowList();
                    return;
                }
            }
        });
        co_return ShowStartResult();
    }
    if (!d->disposed && d->s.shell.openShowList)
        d->s.shell.openShowList();
    co_return ShowStartResult();
}

bool DesktopShowModel::canOperate() const
{
    const std::shared_ptr<ShowRead> read = d->currentRead();
    if (!read)
        return false;
    // A show that is not live can still be led if the strip is on and the read has its overlay
    // window.
    return d->live() || (d->stripHere() && read->hasOverlayWindow());
}

void DesktopShowModel::operate()
{
    const std::shared_ptr<ShowRead> read = d->currentRead();
    if (!read || !canOperate())
        return;
    // Here canOperate() has passed through the strip alone. Recording the read makes live() true,
    // which holdRead() below needs in order to take it.
    if (!d->live())
        d->stripAloneRead = read;
    // The order matters: the mark makes holdRead() want this read, and the hold is in place before
    // reading here ends.
    read->setLedFromEditor();
    d->holdRead();
    d->s.prompter->readHere(false);
    d->notify();
}

void DesktopShowModel::setThisDeviceReads(bool reads)
{
    // The strip goes off first, as setFullHere() asks canOperate(), which would otherwise still
    // count the strip as a reason to go on.
    if (!reads)
        d->s.ticks->setStrip(false);
    d->setFullHere(reads);
    d->notify();
}

} // namespace kestrovale
