/*
 * Handles the tick of a row and the request to show on a device again. Both store the tick first,
 * then adjust the present targets of a live read for remote devices, or leave local screens to
 * `settle`. Showing again also starts a reconnect that runs on its own and notifies the model a
 * second time when it ends.
 */
#include "show_model_state.h"

#include "kestrovale/engine/detach.h"

#include <QDebug>
#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The strings are taken by value because the coroutine outlives the caller's references once it
// suspends. A reconnect that throws is logged and then treated like one that answered false.
QCoro::Task<void> reconnectAndTell(QPointer<DesktopShowModel> model, DesktopShowModel::State &d,
                                   QString deviceId, QString name)
{
    bool back = false;
    try {
        auto reconnecting = d.s.hub->reconnect(deviceId);
        back = co_await reconnecting;
    } catch (const std::exception &error) {
        qWarning().noquote() << u"[show] reconnect of "_s + deviceId + u" failed: "_s
                + QString::fromLocal8Bit(error.what());
    }
    // `model` is tested first: it may have been destroyed during the wait, and `d` may be read
    // only while it lives.
    if (!model || d.disposed)
        co_return;
    if (!back && d.s.shell.sayUnreachable)
        d.s.shell.sayUnreachable(name);
    d.notify();
}

} // namespace

void DesktopShowModel::toggle(const QString &id)
{
    // Worked out before the store changes, so the branches below act on the new state; unticking
    // the sole ticked device finds `ticked()` empty already.
    const bool ticked = !d->s.ticks->isTicked(id);
    d->s.ticks->set(id, ticked);
    // This computer's own screens are never present targets: the local
    // screens show them.
    if (!State::isLocalScreen(id)) {
        const std::shared_ptr<ShowRead> read = d->currentRead();
        if (read && d->live()) {
            if (ticked) {
                QStringList targets = read->presentTargets();
                // A device that is already a target is left alone, so its id is not added twice.
                if (!targets.contains(id)) {
                    targets.append(id);
                    read->setPresentTargets(targets);
                }
            } else if (d->s.ticks->ticked().isEmpty() && d->lastTickCount > 0 && !d->starting) {
                // Taking only this device off would leave a read that no
                // longer counts as a show yet still holds the hosted
                // session's script: the last tick ends the show as a whole.
                detach(stop(), u"[show] stop"_s);
            } else {
                d->takeOff(*read, id);
            }
        }
    }
    d->settle();
    d->notify();
}

void DesktopShowModel::showAgain(const QString &id)
{
    if (!d->s.ticks->isTicked(id))
        d->s.ticks->set(id, true);
    const std::shared_ptr<ShowRead> read = d->currentRead();
    if (State::isLocalScreen(id)) {
        // Reopening applies to a read that the screens already show; otherwise the tick and
        // `settle` do the work.
        if (read && d->s.screens && d->s.screens->showsFor(read.get()))
            detach(d->s.screens->reopen(id), u"[show] reopen screen"_s);
        d->settle();
    } else {
        if (read && d->live()) {
            QStringList targets = read->presentTargets();
            if (!targets.contains(id)) {
                targets.append(id);
                read->setPresentTargets(targets);
            }
        }
        // The id stands in as the name when no row matches.
        QString name = id;
        for (const DeviceRow &row : d->rows()) {
            if (row.id == id) {
                name = row.name;
                break;
            }
        }
        detach(reconnectAndTell(QPointer<DesktopShowModel>(this), *d, id, name), u"[show] show again"_s);
    }
    d->notify();
}

} // namespace kestrovale
