#include "show_model_state.h"

#include "kestrovale/engine/detach.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

void DesktopShowModel::State::settle()
{
    // Before the store has read its devices every tick would look forgotten.
    if (s.hub->knownDevicesLoaded()) {
        QSet<QString> known;
        for (const ShowDevice &device : devices())
            known.insert(device.id);
        if (s.screens)
            known.unite(s.screens->knownIds());
        const QStringList ticked = s.ticks->ticked();
        const bool someGone = std::any_of(ticked.cbegin(), ticked.cend(),
                                          [&](const QString &id) { return !known.contains(id); });
        if (someGone)
            s.ticks->retainAll(known);
    }

    settleJoinedScreens();

    // While a start runs it places the screens and the hold itself.
    const std::shared_ptr<ShowRead> read = currentRead();
    const bool isLive = live();
    if (s.screens && read && !starting && isLive)
        detach(s.screens->show(read, localTargets()), u"[show] local screens"_s);
    if (!starting)
        holdRead();

    const int count = int(s.ticks->ticked().size());
    if (!starting && live()) {
        // A show that started with ticks ends with its last one; one that
        // started without (the strip alone) goes on.
        if (count == 0 && lastTickCount > 0)
            detach(q.stop(), u"[show] stop"_s);
    }
    lastTickCount = count;
}

void DesktopShowModel::State::settleJoinedScreens()
{
    const QSet<QString> joined = joinedScreens();
    // In the members' order, so that screens joining together keep it.
    for (const HostMember &member : s.hub->members()) {
        const QString &id = member.deviceId;
        if (joined.contains(id) && !lastJoinedScreens.contains(id) && !s.ticks->isTicked(id))
            s.ticks->set(id, true, false);
    }
    lastJoinedScreens = joined;

    const std::shared_ptr<ShowRead> read = currentRead();
    if (!read || starting || !s.hub->isHosting() || read->withdrawn())
        return;
    for (const QString &id : joined)
        if (!s.ticks->isTicked(id))
            s.hub->disconnectDevice(id);
}

void DesktopShowModel::State::onClosedHere(const QString &screenId)
{
    if (disposed || !s.ticks->isTicked(screenId))
        return;
    s.ticks->set(screenId, false);
    settle();
    notify();
}

} // namespace kestrovale
