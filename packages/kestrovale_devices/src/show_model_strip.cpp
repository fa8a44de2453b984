/*
 * Answers which strips there are and carries each strip choice to where it is kept. This
 * computer's look, overlay and place go through the optional hooks of `thisStrip`. For another
 * device, the look and overlay go into the ticks and the hub is told afterwards, while a place
 * goes straight to the hub. Version choices live in the ticks for both. A changed look, overlay or
 * version ends in `notify`; a place does not.
 */
#include "show_model_state.h"

namespace kestrovale {

namespace {

/// The key of a device's standing choices: this computer keeps its own.
QString ticksKeyOf(const QString &id)
{
    return id == DesktopShowModel::thisDeviceId ? StandingTicks::thisComputer.toString() : id;
}

} // namespace

bool DesktopShowModel::State::hasThisStrip() const
{
    return s.thisStrip.has_value() && s.windowsAvailable;
}

QStringList DesktopShowModel::State::otherStrips(const QString &exceptId) const
{
    QStringList ids;
    if (exceptId != DesktopShowModel::thisDeviceId && hasThisStrip())
        ids.append(DesktopShowModel::thisDeviceId.toString());
    // A row with a noted form is a connected device that cannot show a strip.
    for (const DeviceRow &row : rows())
        if (row.id != exceptId && row.form && !row.form->note)
            ids.append(row.id);
    return ids;
}

std::optional<DeviceForm> DesktopShowModel::stripFormOf(const QString &id) const
{
    if (id == thisDeviceId)
        return thisDeviceForm();
    return d->formOf(id, d->s.hub->showsStrip(id));
}

bool DesktopShowModel::stripLookHasOthers() const
{
    // Counts all strips together: this computer's strip plus one connected device gives 2 and
    // true, either of them alone gives 1 and false.
    return d->otherStrips(QString()).size() > 1;
}

void DesktopShowModel::chooseStripLook(const QString &id, const StripLook &look)
{
    if (id == thisDeviceId) {
        if (d->s.thisStrip && d->s.thisStrip->setLook)
            d->s.thisStrip->setLook(look);
    } else {
        d->s.ticks->setLook(id, look);
        d->s.hub->stripChoiceChanged();
    }
    d->notify();
}

void DesktopShowModel::setStripOverlay(const QString &id, bool on)
{
    if (id == thisDeviceId) {
        if (d->s.thisStrip && d->s.thisStrip->setOverlay)
            d->s.thisStrip->setOverlay(on);
    } else {
        d->s.ticks->setOverlay(id, on);
        d->s.hub->stripChoiceChanged();
    }
    d->notify();
}

void DesktopShowModel::placeStrip(const QString &id, const StripRect &rect)
{
    if (d->disposed)
        return;
    if (id == thisDeviceId) {
        if (d->s.thisStrip && d->s.thisStrip->place)
            d->s.thisStrip->place(rect);
        return;
    }
    d->s.hub->placeStrip(id, rect);
}

void DesktopShowModel::chooseStripVersion(const QString &id, const std::optional<QString> &code)
{
    d->s.ticks->setStripVersion(ticksKeyOf(id), code);
    d->s.hub->stripChoiceChanged();
    d->s.hub->syncVersions();
    d->notify();
}

void DesktopShowModel::applyStripLookToAll(const QString &id)
{
    const std::optional<ThisStrip> &here = d->s.thisStrip;
    std::optional<StripLook> source;
    if (id != thisDeviceId)
        source = d->s.ticks->lookOf(id);
    else if (here && here->look)
        source = here->look();
    // There is no look to copy, for instance when this computer has no `look` hook: nothing is
    // stored or announced.
    if (!source)
        return;
    for (const QString &other : d->otherStrips(id)) {
        // `otherStrips` lists this computer only when `thisStrip` is set, so `here` can be
        // dereferenced below without another check.
        if (other != thisDeviceId)
            d->s.ticks->setLook(other, *source);
        else if (here->setLook)
            here->setLook(*source);
    }
    // One announcement after the loop covers all the strips changed in it.
    d->s.hub->stripChoiceChanged();
    d->notify();
}

} // namespace kestrovale
