/*
 * Gathers change signals from the show's sources into one settle per turn of the event loop,
 * followed by one notification to the model's own observers. The constructor subscribes to
 * whichever sources the settings supply, and the queued settle reads them afresh. `dispose` ends
 * this by setting a flag that the queued call, the notification and the shell requests check.
 */
#include "show_model_state.h"

#include "kestrovale/engine/detach.h"

#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace kestrovale {

DesktopShowModel::State::State(DesktopShowModel &model, DesktopShowModelSettings given)
    : q(model), s(std::move(given))
{
    // `dispose` cancels through this pointer without a null check, so it is filled before a launch
    // timer can exist.
    if (!s.timers)
        s.timers = TimerSource::system();
}

DesktopShowModel::DesktopShowModel(DesktopShowModelSettings settings, QObject *parent)
    : Observable(parent), d(std::make_unique<State>(*this, std::move(settings)))
{
    const DesktopShowModelSettings &s = d->s;
    const auto listen = [this](Observable *source) {
        if (source)
            d->subscriptions.emplace_back(connect(source, &Observable::changed, this,
                                                  [this] { d->scheduleSettle(); }));
    };
    // Any of these may change what the rows say; the settle reads them all.
    listen(s.hub);
    listen(s.ticks);
    listen(s.aliases);
    listen(s.prompter);
    listen(s.screens);
    listen(s.voiceSource);
    listen(s.microphones);
    listen(s.mainWindowRead);
    // Handled directly rather than through the settle, which carries no screen id.
    if (s.screens)
        d->subscriptions.emplace_back(connect(s.screens, &ShowScreens::closedHere, this,
                                              [this](const QString &screenId) {
                                                  d->onClosedHere(screenId);
                                              }));
}

DesktopShowModel::~DesktopShowModel()
{
    dispose();
}

void DesktopShowModel::State::scheduleSettle()
{
    if (disposed || settleScheduled)
        return;
    // Set before posting, so three changes in one turn queue a single settle.
    settleScheduled = true;
    // Queued, so that every change of this turn of the loop is in before
    // the settle reads them, and they all give one notification.
    QMetaObject::invokeMethod(
        &q,
        [this] {
            // Cleared before settling, so that a change raised by the settle itself queues another
            // run instead of being lost.
            settleScheduled = false;
            if (disposed)
                return;
            settle();
            notify();
        },
        Qt::QueuedConnection);
}

void DesktopShowModel::State::notify()
{
    if (!disposed)
        Q_EMIT q.changed();
}

void DesktopShowModel::dispose()
{
    // Set first, so changes set off by releasing the read below schedule nothing.
    d->disposed = true;
    // The exchange empties the handle, so a second call, such as the destructor's after an
    // explicit `dispose`, cannot release the surface twice.
    if (const auto held = std::exchange(d->heldRead, nullptr); held && !held->ended())
        held->releaseSurface();
    if (const auto timer = std::exchange(d->launchTimer, std::nullopt))
        d->s.timers->cancel(*timer);
    d->subscriptions.clear();
}

const std::optional<Script> &DesktopShowModel::presented() const
{
    return d->presented;
}

bool DesktopShowModel::startsAtOnce() const
{
    return d->s.ticks->startsAtOnce();
}

void DesktopShowModel::setStartsAtOnce(bool atOnce)
{
    d->s.ticks->setStartsAtOnce(atOnce);
}

void DesktopShowModel::addDevice()
{
    if (!d->disposed && d->s.shell.addDevice)
        d->s.shell.addDevice();
}

void DesktopShowModel::listOpened()
{
    if (!d->disposed && d->s.screens)
        detach(d->s.screens->refresh(), u"displays refresh"_s);
}

void DesktopShowModel::showVoiceHelp()
{
    if (!d->disposed && d->s.shell.showVoiceHelp)
        d->s.shell.showVoiceHelp();
}

} // namespace kestrovale
