/*
 * Turns the state of the hub, the ticks, the local screens and the current read into the rows and
 * phase that the show list displays. The public queries hand over to State, where rows() first
 * asks live() and currentRead() and then builds device rows and local screen rows from those two
 * answers. Everything here is const and computed afresh at each call, so nothing has to be
 * invalidated when a tick or a member changes. The dependencies run one way: fullHere() asks
 * live(), and live() asks stripHere(), which looks at the ticks alone.
 */
#include "show_model_state.h"

#include "kestrovale/rirurozari/voice_cause.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// A plain text prefix decides what counts as a local screen: "this-computer:2" does, a device id
// without the prefix does not.
constexpr QStringView thisComputerScreenPrefix = u"this-computer:";

// The match is exact and case-sensitive, so a script that has "en-GB" does not have "en".
bool hasVersionIn(const Script &script, const QString &language)
{
    return std::any_of(script.versions().cbegin(), script.versions().cend(),
                       [&](const ScriptVersion &version) { return version.lang == language; });
}

/// One row per id: a later member of the same id stands for it.
QHash<QString, HostMember> membersById(const QList<HostMember> &members)
{
    // Members with an empty id are left out, so they never lend their state to a row.
    QHash<QString, HostMember> byId;
    for (const HostMember &member : members)
        if (!member.deviceId.isEmpty())
            byId.insert(member.deviceId, member);
    return byId;
}

} // namespace

bool DesktopShowModel::State::isLocalScreen(const QString &id)
{
    return id.startsWith(thisComputerScreenPrefix);
}

// The public queries.

QList<DeviceRow> DesktopShowModel::rows() const
{
    return d->rows();
}

std::optional<ThisDeviceRow> DesktopShowModel::thisDevice() const
{
    // Without a presented script there is nothing to tick, so the row is absent, which differs
    // from a row that is not shown.
    if (!d->presented)
        return std::nullopt;
    const StationWords &words = d->s.stationWords;
    const bool full = d->fullHere();
    const bool strip = d->stripHere();
    QString statusLine;
    // Full text wins over the strip: with both on the line reads as reading here, and the strip is
    // named only when it is alone.
    if (full)
        statusLine = words.readHere();
    else if (strip)
        statusLine = d->s.formWords.strip();
    else
        statusLine = words.station();
    return ThisDeviceRow{
        .shownHere = full || strip,
        .tickLabel = words.thisComputer() + u": "_s + words.readHere(),
        .statusLine = statusLine,
    };
}

std::optional<QString> DesktopShowModel::voiceHelpTitle() const
{
    if (!d->presented)
        return std::nullopt;
    return d->s.voiceWords.helpTitle();
}

ShowPhase DesktopShowModel::phase() const
{
    return d->phase();
}

bool DesktopShowModel::canStart() const
{
    return d->canStart();
}

// The read and whether the show is on.

std::shared_ptr<ShowRead> DesktopShowModel::State::currentRead() const
{
    auto read = s.prompter->current();
    // An ended read may still be the prompter's current one. Treating it as none here lets callers
    // test for null alone.
    if (read && read->ended())
        return nullptr;
    return read;
}

// The checks run from the read's own targets to the joined screens, and one hit is enough. It must
// not call fullHere(), which calls back into live() and would recurse without end.
bool DesktopShowModel::State::live() const
{
    const auto read = currentRead();
    if (!read)
        return false;
    if (!read->presentTargets().isEmpty())
        return true;
    if (s.screens && s.screens->showsFor(read.get()))
        return true;
    // A show carried by the strip alone has no target and no screen to prove it. It counts while
    // its read is still the current one and the strip is still on, so switching the strip off ends
    // it.
    if (stripAloneRead && stripAloneRead->readId() == read->readId() && stripHere())
        return true;
    // Joined screens may still be connected just after a stop. A withdrawn read therefore no
    // longer counts them, or the show would stay live until the last one had left.
    if (!s.hub->isHosting() || read->withdrawn())
        return false;
    const QSet<QString> joined = joinedScreens();
    // A joined screen counts only while ticked: with A joined and unticked and B ticked but not
    // joined, the answer is false.
    return std::any_of(joined.cbegin(), joined.cend(),
                       [&](const QString &id) { return s.ticks->isTicked(id); });
}

// Displays connected from outside. This computer's own screens are left out, as they are handled
// through s.screens.
QSet<QString> DesktopShowModel::State::joinedScreens() const
{
    QSet<QString> ids;
    for (const HostMember &member : s.hub->members())
        if (member.role == SessionRole::display && !member.deviceId.isEmpty() && !s.hub->isOwnScreen(member))
            ids.insert(member.deviceId);
    return ids;
}

ShowPhase DesktopShowModel::State::phase() const
{
    // A start in progress hides the live state, even when the read already has targets.
    if (starting)
        return ShowPhase::starting;
    return live() ? ShowPhase::live : ShowPhase::idle;
}

bool DesktopShowModel::State::canStart() const
{
    if (!presented || starting || live())
        return false;
    const QList<DeviceRow> all = rows();
    // Any ticked row will do, whether a local screen or a device that is away: being reachable is
    // no condition for starting.
    return std::any_of(all.cbegin(), all.cend(), [](const DeviceRow &row) { return row.ticked; });
}

// The devices and their rows.

QList<ShowDevice> DesktopShowModel::State::devices() const
{
    QList<ShowDevice> found;
    // Maps an id to its position in found. A second source with the same id replaces the first in
    // place, so sources A, B, A give two devices, the later A and then B.
    QHash<QString, qsizetype> indexOf;
    const auto add = [&](ShowDevice device) {
        const auto at = indexOf.constFind(device.id);
        if (at != indexOf.cend()) {
            found[*at] = std::move(device);
            return;
        }
        indexOf.insert(device.id, found.size());
        found.append(std::move(device));
    };

    // Until the store is loaded, a missing token proves nothing, so loose sources stay in the list
    // for now.
    const bool storeLoaded = s.hub->knownDevicesLoaded();
    for (const MountedSource &source : s.hub->sources()) {
        if (source.localDisplay)
            continue;
        // A screen that is neither here nor paired stays only while the
        // store still holds the token this computer gave it.
        const bool loose = !source.online && !source.paired && source.tier != DeviceTier::linked;
        if (storeLoaded && loose && !s.hub->holdsHostToken(source.deviceId))
            continue;
        add(ShowDevice{.id = source.deviceId,
                       .name = source.name,
                       .kind = source.kind,
                       .mine = source.tier == DeviceTier::linked});
    }

    const QString ownId = s.hub->thisDeviceId();
    // The registry only fills gaps: a device that a source has already given keeps the source's
    // name and kind. Unpaired devices and this computer itself are skipped. The last-seen time
    // comes from here alone, so rows built from a source carry none.
    for (const KnownDevice &device : s.hub->registryDevices()) {
        if (device.id == ownId || indexOf.contains(device.id) || !device.paired)
            continue;
        add(ShowDevice{.id = device.id,
                       .name = device.name,
                       .kind = device.kind,
                       .mine = device.tier == DeviceTier::linked,
                       .lastSeenMs = device.presence.lastSeenMs});
    }
    return found;
}

QList<DeviceRow> DesktopShowModel::State::rows() const
{
    // Asked once for the whole list, so that all rows are judged by the same state.
    const bool isLive = live();
    const auto read = currentRead();
    const QHash<QString, HostMember> members = membersById(s.hub->members());

    QList<DeviceRow> deviceRows;
    for (const ShowDevice &device : devices()) {
        const auto member = members.constFind(device.id);
        // The pointer leads into the members table above, which must outlive the call and stay
        // unchanged during it; null means that the device is not connected.
        deviceRows.append(deviceRow(device, member == members.cend() ? nullptr : &*member, isLive,
                                    read.get()));
    }
    // Relation first, in the order of its enum, then the name without regard to case. The id
    // settles ties, so "Studio" and "studio" do not swap places between two calls.
    std::sort(deviceRows.begin(), deviceRows.end(), [](const DeviceRow &a, const DeviceRow &b) {
        if (a.relation != b.relation)
            return a.relation < b.relation;
        const int byName = QString::compare(a.name.toLower(), b.name.toLower());
        if (byName != 0)
            return byName < 0;
        return a.id < b.id;
    });
    // Local screens come after all devices and keep the order in which s.screens lists them.
    return deviceRows + localRows(isLive, read.get());
}

DeviceRow DesktopShowModel::State::deviceRow(const ShowDevice &device, const HostMember *member, bool isLive,
                                             const ShowRead *read) const
{
    DeviceRow row{
        .id = device.id,
        .name = s.aliasOf ? s.aliasOf(device.id).value_or(device.name) : device.name,
        .kind = device.kind,
        .relation = device.mine ? DeviceRelation::mine : DeviceRelation::screen,
        .ticked = s.ticks->isTicked(device.id),
        .manageable = true,
    };

    // The first branch that fits gives the status, so a connected device is never shown as joining
    // or away. A goodbye counts only for a ticked device during a live show; otherwise the later
    // branches decide.
    if (member) {
        // During a live show a connected display counts as showing by its role alone, while a
        // member of another role must be among the read's targets.
        const bool shows = isLive
            && ((read && read->presentTargets().contains(device.id)) || member->role == SessionRole::display);
        row.status = shows ? DeviceRowStatus::showing : DeviceRowStatus::ready;
    } else if (isLive && row.ticked && s.hub->saidGoodbye(device.id)) {
        row.status = DeviceRowStatus::notShowing;
    } else if (s.hub->isReconnecting(device.id)) {
        row.status = DeviceRowStatus::joining;
    } else if (s.hub->castingDeviceId() == device.id && s.hub->isJoined()) {
        row.status = DeviceRowStatus::ready;
        row.statusWords = s.stationWords.casting();
    } else {
        row.status = DeviceRowStatus::away;
        if (device.lastSeenMs && s.shell.relativeTime)
            row.detail = s.shell.relativeTime(*device.lastSeenMs);
    }

    const bool isMember = member != nullptr;
    row.voice = voiceOf(device.id, isMember, device.kind, device.name);
    row.version = versionOf(device.id, isMember);
    // Other kinds of device get no form at all unless the hub says that they show the strip.
    if (device.kind == DeviceKind::desktop || s.hub->showsStrip(device.id))
        row.form = formOf(device.id, isMember);
    return row;
}

QList<DeviceRow> DesktopShowModel::State::localRows(bool isLive, const ShowRead *read) const
{
    if (!s.screens)
        return {};
    // Without a read no screen is wanted, so each connected one stays at ready.
    const QStringList wanted = read ? s.screens->wantedFor(read) : QStringList();
    const auto isTicked = [this](const QString &id) { return s.ticks->isTicked(id); };

    QList<DeviceRow> local;
    for (const ShowScreen &screen : s.screens->screens(isTicked)) {
        DeviceRow row{
            .id = screen.id,
            .name = screen.displayId ? screen.name : s.screenWords.separateWindow(),
            .kind = DeviceKind::desktop,
            .relation = DeviceRelation::display,
            .status = DeviceRowStatus::ready,
            .ticked = isTicked(screen.id),
            .icon = screen.displayId ? DeviceRowIcon::monitor : DeviceRowIcon::window,
            .manageable = false,
            .version = DeviceVersion{.chosen = s.ticks->versionOf(screen.id)},
        };
        // A missing screen is away whatever the show does, so this test comes before the state of
        // its window.
        if (!screen.present) {
            row.status = DeviceRowStatus::away;
            row.statusWords = s.screenWords.notConnected();
        } else if (isLive && wanted.contains(screen.id)) {
            // A wanted screen with no state yet is treated as opening, so its row says joining and
            // not ready.
            switch (s.screens->stateOf(screen.id).value_or(ShowScreenState::opening)) {
            case ShowScreenState::opening:
                row.status = DeviceRowStatus::joining;
                break;
            case ShowScreenState::showing:
                row.status = DeviceRowStatus::showing;
                break;
            case ShowScreenState::notFullScreen:
                row.status = DeviceRowStatus::failed;
                row.detail = s.screenWords.notFullScreen();
                break;
            case ShowScreenState::closedHere:
                row.status = DeviceRowStatus::notShowing;
                break;
            case ShowScreenState::failed:
                row.status = DeviceRowStatus::failed;
                break;
            }
        }
        local.append(std::move(row));
    }
    return local;
}

// A device's choices.

std::optional<DeviceVoice> DesktopShowModel::State::voiceOf(const QString &id, bool isMember, DeviceKind kind,
                                                            const QString &name) const
{
    if (!presented)
        return std::nullopt;

    // A report from the device goes before anything remembered. Its row is marked chosen by the
    // source shown now, while a remembered one further down is marked by the user's choice.
    if (const auto report = s.hub->voiceInputsOf(id)) {
        const auto cause = voiceCauseOfPeer(report->vc, report->why);
        DeviceVoice voice{
            .available = report->ok,
            .chosen = s.voiceSource->shown() == id,
            .inputs = report->inputs,
            .chosenInput = report->chosen,
        };
        if (!report->ok && cause)
            voice.note = s.voiceWords.why(*cause);
        // The device can be available and still have trouble: this cause adds a warning under its
        // shown name and leaves the microphones open to choice. A cause on an unavailable device
        // becomes the note instead.
        if (report->ok && cause == VoiceCause::deaf) {
            const QString shownName = s.aliasOf ? s.aliasOf(id).value_or(name) : name;
            voice.trouble = s.voiceWords.deaf(shownName);
        }
        return voice;
    }

    // A connected device that sends no microphone list runs an older build.
    if (isMember && kind != DeviceKind::tv)
        return DeviceVoice{.available = false, .chosen = false, .note = s.voiceWords.needsUpdate()};

    if (const auto remembered = s.hub->lastVoiceInputsOf(id)) {
        DeviceVoice voice{
            .available = true,
            .chosen = s.voiceSource->chosen() == id,
            .inputs = remembered->inputs,
            .chosenInput = s.hub->preferredVoiceInputOf(id),
        };
        if (!voice.chosenInput)
            voice.chosenInput = remembered->chosen;
        if (s.shell.relativeTime)
            voice.lastKnown = s.stationWords.lastKnown(s.shell.relativeTime(remembered->at));
        return voice;
    }
    return std::nullopt;
}

DeviceVersion DesktopShowModel::State::versionOf(const QString &id, bool isMember) const
{
    // For a screen with the strip alone, the version shown is the strip's, matching where
    // chooseVersion stores the pick.
    if (stripOnly(id, isMember))
        return DeviceVersion{.chosen = knownVersion(s.ticks->stripVersionOf(id))};
    DeviceVersion version{.chosen = s.ticks->versionOf(id)};
    if (isMember && !s.hub->showsVersions(id))
        version.note = s.versionWords.needsUpdate();
    return version;
}

// Demands a device that sets strip and full text apart. On others full is merely the opposite of
// strip, so a ticked strip there does not count as strip only.
bool DesktopShowModel::State::stripOnly(const QString &id, bool isMember) const
{
    if (id == DesktopShowModel::thisDeviceId)
        return false;
    const DeviceForm form = formOf(id, isMember);
    return !form.note && form.apart && form.strip && !form.full;
}

// Returns a stored code only if the current text has that version. With "fr" stored and a script
// without "fr" the result is none, but the stored choice is left alone and shows again with a
// script that has it.
std::optional<QString> DesktopShowModel::State::knownVersion(const std::optional<QString> &code) const
{
    if (!code || code->isEmpty())
        return std::nullopt;
    const auto text = versionsText();
    if (!text || !hasVersionIn(*text, *code))
        return std::nullopt;
    return code;
}

std::optional<Script> DesktopShowModel::State::versionsText() const
{
    // The text of a running read goes before the presented script, as the two can differ while a
    // show is on.
    if (const auto read = currentRead())
        return read->script();
    return presented;
}

DeviceForm DesktopShowModel::State::formOf(const QString &id, bool isMember) const
{
    // Only a connected device can be found unsupported. One that is away is taken as able to do
    // both, so its stored choices stay visible.
    const bool unsupported = isMember && !s.hub->showsStrip(id);
    const bool apart = isMember ? s.hub->setsStripApart(id) : true;
    const bool strip = !unsupported && s.ticks->stripOf(id);
    return DeviceForm{
        .full = apart ? s.ticks->fullOf(id) : !strip,
        .strip = strip,
        .look = unsupported ? std::nullopt : std::optional<StripLook>(s.ticks->lookOf(id)),
        .note = unsupported ? std::optional<QString>(s.formWords.needsUpdate()) : std::nullopt,
        .apart = apart,
        .stripVersion = knownVersion(s.ticks->stripVersionOf(id)),
        .overlay = s.ticks->overlayOf(id),
        .stripState = s.hub->stripStateOf(id),
    };
}

// This computer.

QStringList DesktopShowModel::State::localTargets() const
{
    if (!s.screens)
        return {};
    const QSet<QString> known = s.screens->knownIds();
    QStringList targets;
    // Keeps the order of the ticks and drops screens that s.screens does not know, so a tick left
    // from an unknown screen never becomes a target.
    for (const QString &id : s.ticks->ticked())
        if (isLocalScreen(id) && known.contains(id))
            targets.append(id);
    return targets;
}

bool DesktopShowModel::State::stripHere() const
{
    // A stored strip tick has no effect where windows are not available.
    return s.windowsAvailable && s.ticks->stripOf(StandingTicks::thisComputer.toString());
}

bool DesktopShowModel::State::fullHere() const
{
    // With a read running, what happens here goes before the tick: reading gives true, and a live
    // show led from the editor gives false even with the tick set. In the other cases the standing
    // tick answers.
    if (currentRead()) {
        if (s.prompter->readingHere())
            return true;
        if (live() && ledHere())
            return false;
    }
    return s.ticks->thisDeviceReads();
}

bool DesktopShowModel::State::ledHere() const
{
    const auto read = currentRead();
    return read && read->ledFromEditor();
}

} // namespace kestrovale
