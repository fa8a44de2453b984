/*
 * Holds the state that the sheet's widgets read: the chosen member, what it offers, what is
 * picked, and how an import or a send goes. A choice, a reload or an import raises `run` and
 * passes that number to the flow it starts, and the flow writes back only while its number is
 * still the latest. Hub changes arrive through the connections made in `open`, and `changed` tells
 * the views to read the getters again. Without a choice the getters fall back to the first member,
 * so loading and importing first store that fallback in `selected`.
 */
#include "kestrovale/handoff/handoff_sheet_state.h"

#include "handoff_sheet_data.h"

#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/engine/detach.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Hosting makes the session's PIN and invite; when it cannot start, the
/// pairing view shows no code and says it waits, so the failure ends here.
QCoro::Task<void> hostQuietly(QPointer<ConnectivityHub> hub)
{
    if (!hub)
        co_return;
    try {
        co_await hub->startHosting();
    } catch (...) {
    }
}

/// Stops the import's transfer at its next event and lets its flow go on
/// to find that its run is over.
void stopRunningPull(std::shared_ptr<HandoffRunningPull> pull)
{
    if (!pull)
        return;
    // The flag takes effect only at the transfer's next event, and a stalled transfer may have
    // none. Completing `ended` as well wakes `pullMedia` at once with false, and it then abandons
    // its part file.
    pull->stop->requested = true;
    if (pull->ended)
        pull->ended->complete(false);
}

} // namespace

void HandoffSheetState::Data::select(std::optional<QString> key)
{
    // Raised before anything is reset, so that waiting flows turn stale: one started as run 4
    // finds 5 in `liveRun` and touches nothing.
    ++run;
    stopRunningPull(std::exchange(runningPull, nullptr));
    selected = std::move(key);
    items.clear();
    picked.clear();
    progress.clear();
    // Must be cleared here, because a superseded import no longer reaches the line that ends
    // `importing`.
    importing = false;
    importFailed = false;
    importedTexts = 0;
    loading = false;
    // On the Send panel the list is not fetched; `showPanel` loads it when the user changes to
    // Receive.
    if (selected && panel == HandoffPanel::receive)
        startLoading(*selected);
    notify();
}

// Needs `selected` to equal `key` already: `loadHandoffList` drops an answer for any other key,
// and `loading` would then stay on. The flow takes the current `run`, so a caller that replaces an
// older load raises it first.
void HandoffSheetState::Data::startLoading(const QString &key)
{
    loading = true;
    items.clear();
    detach(loadHandoffList(HandoffSheetRef(*this), key, run), u"the handoff sheet's list"_s);
}

// Keeps the choice while its member is still connected. With B chosen among A and B, B leaving
// selects A, and A leaving after that selects nothing.
void HandoffSheetState::Data::onMembersChanged()
{
    const QList<HostMember> members = hub ? hub->members() : QList<HostMember>();
    const bool stillThere = selected
        && std::any_of(members.cbegin(), members.cend(),
                       [&](const HostMember &m) { return memberKeyOf(m) == *selected; });
    if (!stillThere) {
        std::optional<QString> first;
        if (!members.isEmpty())
            first = memberKeyOf(members.first());
        // With no choice and no members both sides are empty, so nothing is selected again and
        // `run` stays as it is.
        if (first != selected) {
            // `select` notifies by itself, hence the return before the call below.
            select(first);
            return;
        }
    }
    notify();
}

HandoffSheetState::HandoffSheetState(HandoffSheetSettings settings, QObject *parent)
    : QObject(parent), d(std::make_unique<Data>(*this, std::move(settings)))
{
}

HandoffSheetState::~HandoffSheetState()
{
    // The hub's connections capture the raw `Data` pointer, and `QObject` would cut them only in
    // its own destructor, after `d` is gone.
    for (const QMetaObject::Connection &connection : std::as_const(d->listening))
        disconnect(connection);
    // The import flow outlives this object; ending its wait lets it abandon the part file.
    stopRunningPull(std::exchange(d->runningPull, nullptr));
}

void HandoffSheetState::open()
{
    // A second call returns here, so the hub's signals are not connected twice.
    if (std::exchange(d->opened, true) || !d->hub)
        return;
    Data *data = d.get();
    d->listening = {
        connect(d->hub, &ConnectivityHub::changed, this, [data] { data->onMembersChanged(); }),
        connect(d->hub, &ConnectivityHub::pushResponse, this,
                [data](const QString &memberKey, const TransferOfferResponse &response) {
                    // The member's answer replaces the `sent` that `send` stored under the same
                    // key.
                    data->pushOutcomes.insert(memberKey, pushOutcomeOf(response));
                    data->notify();
                }),
    };
    detach(hostQuietly(d->hub), u"the handoff sheet's hosting"_s);
}

// Makes the first choice, unless `onMembersChanged` has already made one; choosing again would
// restart the list. The initial device counts only if it is connected now, otherwise the first
// member is taken.
void HandoffSheetState::firstFrameShown()
{
    if (!d->hub || d->hub->members().isEmpty() || d->selected)
        return;
    const QList<HostMember> &members = d->hub->members();
    const auto initial = std::find_if(members.cbegin(), members.cend(), [&](const HostMember &m) {
        return d->settings.initialDeviceId && memberKeyOf(m) == *d->settings.initialDeviceId;
    });
    d->select(memberKeyOf(initial != members.cend() ? *initial : members.first()));
}

HandoffMode HandoffSheetState::mode() const
{
    return d->settings.mode;
}

bool HandoffSheetState::mediaOnly() const
{
    return d->settings.mediaOnly;
}

QList<HostMember> HandoffSheetState::members() const
{
    return d->hub ? d->hub->members() : QList<HostMember>();
}

// Falls back to the first member also when the chosen key is no longer in the list, so the result
// is empty only without members.
std::optional<HostMember> HandoffSheetState::chosenMember() const
{
    const QList<HostMember> all = members();
    if (all.isEmpty())
        return std::nullopt;
    if (d->selected) {
        for (const HostMember &member : all) {
            if (memberKeyOf(member) == *d->selected)
                return member;
        }
    }
    return all.first();
}

std::optional<QString> HandoffSheetState::chosenKey() const
{
    const std::optional<HostMember> member = chosenMember();
    return member ? std::optional<QString>(memberKeyOf(*member)) : std::nullopt;
}

QString HandoffSheetState::chosenName() const
{
    const std::optional<HostMember> member = chosenMember();
    return member ? member->name : QString();
}

HandoffPanel HandoffSheetState::panel() const
{
    return d->panel;
}

const QList<SessionMediaItem> &HandoffSheetState::items() const
{
    return d->items;
}

bool HandoffSheetState::isLoading() const
{
    return d->loading;
}

const QSet<QString> &HandoffSheetState::picked() const
{
    return d->picked;
}

const QHash<QString, double> &HandoffSheetState::progress() const
{
    return d->progress;
}

bool HandoffSheetState::isImporting() const
{
    return d->importing;
}

bool HandoffSheetState::importFailed() const
{
    return d->importFailed;
}

int HandoffSheetState::importedTexts() const
{
    return d->importedTexts;
}

// Empty until something was sent to this member. Outcomes are kept per member, and `select` leaves
// them, so they return when the user goes back to a device.
std::optional<HandoffPushOutcome> HandoffSheetState::pushOutcomeFor(const QString &memberKey) const
{
    const auto found = d->pushOutcomes.constFind(memberKey);
    return found == d->pushOutcomes.cend() ? std::nullopt : std::optional<HandoffPushOutcome>(*found);
}

namespace {

bool mediaCanBePulled(const ConnectivityHub *hub, const std::optional<QString> &key)
{
    if (!hub || !key)
        return false;
    const std::optional<MountedSource> source = hub->sourceFor(*key);
    return source && source->mediaCapable;
}

} // namespace

HandoffReceiveSections HandoffSheetState::sections() const
{
    // Only this copy is trimmed; `items` keeps the media, which `lanNoteDue` still needs to see.
    HandoffReceiveSections sections = classifyOfferedMedia(d->items, d->settings.mediaOnly);
    if (!mediaCanBePulled(d->hub, chosenKey())) {
        sections.videos.clear();
        sections.audio.clear();
    }
    return sections;
}

bool HandoffSheetState::lanNoteDue() const
{
    if (mediaCanBePulled(d->hub, chosenKey()))
        return false;
    // Classified anew because `sections` would already have emptied both lists in this case.
    const HandoffReceiveSections offered = classifyOfferedMedia(d->items, d->settings.mediaOnly);
    return !offered.videos.isEmpty() || !offered.audio.isEmpty();
}

bool HandoffSheetState::allDone() const
{
    return handoffAllDone(d->importing, d->progress);
}

HandoffFooterLine HandoffSheetState::footerLine() const
{
    // Three picks, two of them texts, give `selected` 3 before the import and `doneWithTexts` 2
    // after it.
    return handoffFooterLine(d->importFailed, allDone(), d->importedTexts, int(d->picked.size()));
}

bool HandoffSheetState::canImport() const
{
    return chosenKey() && !d->picked.isEmpty() && !d->importing;
}

void HandoffSheetState::choose(const std::optional<QString> &memberKey)
{
    d->select(memberKey);
}

void HandoffSheetState::showPanel(HandoffPanel panel)
{
    d->panel = panel;
    // A list already there or on its way is not fetched again when the user changes panels; an
    // empty one is.
    if (panel == HandoffPanel::receive && d->items.isEmpty() && !d->loading) {
        if (const std::optional<QString> key = chosenKey()) {
            d->selected = key;
            d->startLoading(*key);
        }
    }
    d->notify();
}

void HandoffSheetState::togglePicked(const QString &itemId)
{
    // `remove` returns false when the id was not picked, and only then is it added.
    if (!d->picked.remove(itemId))
        d->picked.insert(itemId);
    d->notify();
}

void HandoffSheetState::reload()
{
    if (const std::optional<QString> key = chosenKey()) {
        ++d->run;
        d->selected = key;
        d->startLoading(*key);
        d->notify();
    }
}

void HandoffSheetState::importPicked()
{
    const std::optional<QString> key = chosenKey();
    if (!key || d->picked.isEmpty() || d->importing)
        return;
    QList<SessionMediaItem> chosen;
    // Goes through `items` and not `picked`, so the import follows the order of the offer and
    // drops picked ids that are no longer offered.
    for (const SessionMediaItem &item : std::as_const(d->items)) {
        if (d->picked.contains(item.id))
            chosen.append(item);
    }
    ++d->run;
    d->selected = key;
    d->importing = true;
    d->importFailed = false;
    d->importedTexts = 0;
    d->progress.clear();
    // Items are pulled one after another; the zeros give those still waiting their turn an entry
    // in `progress` from the start.
    for (const SessionMediaItem &item : std::as_const(chosen))
        d->progress.insert(item.id, 0.0);
    d->notify();
    detach(importHandoffItems(HandoffSheetRef(*d), *key, std::move(chosen), d->run),
           u"the handoff sheet's import"_s);
}

void HandoffSheetState::send(const Script &script)
{
    const std::optional<QString> key = chosenKey();
    if (!key || !d->hub)
        return;
    const std::optional<QString> offer = d->hub->pushScript(*key, script);
    // `sent` says only that the offer went out; the member's answer comes later through
    // `pushResponse`.
    d->pushOutcomes.insert(*key, offer ? HandoffPushOutcome::sent : HandoffPushOutcome::failed);
    d->notify();
}

} // namespace kestrovale
