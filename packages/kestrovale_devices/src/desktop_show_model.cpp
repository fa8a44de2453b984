#include "show_model_state.h"

namespace kestrovale {

DesktopShowModel::State::State(DesktopShowModel &model, DesktopShowModelSettings given)
    : q(model), s(std::move(given))
{
    if (!s.timers)
        s.timers = TimerSource::system();
}

DesktopShowModel::DesktopShowModel(DesktopShowModelSettings settings, QObject *parent)
    : Observable(parent), d(std::make_unique<State>(*this, std::move(settings)))
{
}

DesktopShowModel::~DesktopShowModel()
{
    dispose();
}

void DesktopShowModel::State::scheduleSettle() {}

void DesktopShowModel::State::notify()
{
    if (!disposed)
        Q_EMIT q.changed();
}

void DesktopShowModel::dispose()
{
    d->disposed = true;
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

void DesktopShowModel::addDevice() {}
void DesktopShowModel::listOpened() {}
void DesktopShowModel::showVoiceHelp() {}

} // namespace kestrovale
