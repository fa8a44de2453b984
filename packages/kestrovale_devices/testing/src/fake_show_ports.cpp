/*
 * Stands in for the hub, prompter, screens, voice source and strip with plain members that a test
 * fills in and reads back. A call first records what it was asked, and the ones with a gate, hook
 * or failure act on it only afterwards, so a test can see an ask that is still held or that went
 * wrong. Queries answer from the same members that the calls change, so a model driven over the
 * fakes sees its own effects. A failure thrown inside one of the coroutines reaches the caller
 * through the returned task.
 */
#include "kestrovale/devices/testing/fake_show_ports.h"

namespace kestrovale::testing {

// The peer id is the device id behind "0:", so device "tv" becomes peer "0:tv". Nothing checks for
// duplicates: adding a device twice lists it twice, and `disconnectDevice` then removes both.
void FakeShowHub::addMember(const QString &deviceId, SessionRole role, const QString &name)
{
    memberList.append(
        HostMember{.peerId = u"0:" + deviceId, .deviceId = deviceId, .name = name, .role = role});
}

QCoro::Task<void> FakeShowHub::startHosting()
{
    ++hostingStarts;
    // The attempt is already counted here, and `hosting` keeps its earlier value when the failure
    // is thrown.
    if (hostingFailure)
        std::rethrow_exception(hostingFailure);
    hosting = true;
    co_return;
}

void FakeShowHub::disconnectDevice(const QString &deviceId)
{
    disconnected.append(deviceId);
    memberList.removeIf([&](const HostMember &member) { return member.deviceId == deviceId; });
}

QCoro::Task<bool> FakeShowHub::reconnect(QString deviceId)
{
    reconnectAsks.append(deviceId);
    // The ask is recorded before the gate, so a test can check it while the reconnect is still
    // held. `reconnectSucceeds` is read only after the gate opens, so the answer may be settled
    // during the wait.
    if (reconnectGate) {
        auto waiting = reconnectGate->wait();
        co_await waiting;
    }
    co_return reconnectSucceeds;
}

std::optional<MountedSource> FakeShowHub::sourceFor(const QString &deviceId) const
{
    for (const MountedSource &source : sourceList)
        if (source.deviceId == deviceId)
            return source;
    return std::nullopt;
}

// No entry gives no value, which differs from an entry holding a default state. The three lookups
// below keep the same distinction.
std::optional<StripState> FakeShowHub::stripStateOf(const QString &memberId) const
{
    const auto found = stripStates.constFind(memberId);
    return found == stripStates.cend() ? std::nullopt : std::optional<StripState>(*found);
}

std::optional<VoiceInputs> FakeShowHub::voiceInputsOf(const QString &deviceId) const
{
    const auto found = voiceReports.constFind(deviceId);
    return found == voiceReports.cend() ? std::nullopt : std::optional<VoiceInputs>(*found);
}

std::optional<RememberedVoiceInputs> FakeShowHub::lastVoiceInputsOf(const QString &deviceId) const
{
    const auto found = rememberedInputs.constFind(deviceId);
    return found == rememberedInputs.cend() ? std::nullopt : std::optional<RememberedVoiceInputs>(*found);
}

std::optional<QString> FakeShowHub::preferredVoiceInputOf(const QString &deviceId) const
{
    const auto found = preferredInputs.constFind(deviceId);
    return found == preferredInputs.cend() ? std::nullopt : std::optional<QString>(*found);
}

void FakeShowRead::setPresentTargets(const QStringList &list)
{
    // An unchanged list leaves no trace, so `targetHistory` holds changes and not calls: from an
    // empty start, [a], [a], [] records [a], []. It also returns before `isWithdrawn` is touched,
    // so repeating the current list does not bring a withdrawn read back.
    if (list == targets)
        return;
    targets = list;
    targetHistory.append(list);
    if (!list.isEmpty())
        isWithdrawn = false;
}

// The call is counted even when the read goes on. One remaining surface or a detached window is
// enough to hold it.
void FakeShowRead::endUnlessHeld()
{
    ++endUnlessHeldCalls;
    if (surfaces <= 0 && !detachedWindow)
        isEnded = true;
}

std::shared_ptr<FakeShowRead> FakeShowPrompter::startRead(const Script &script)
{
    // The number rises with each start, so two reads of one script still have different ids, which
    // `wantedFor` relies on. The earlier read is replaced here, not ended.
    read = std::make_shared<FakeShowRead>(u"read-" + QString::number(nextRead++), script);
    touch();
    return read;
}

std::shared_ptr<ShowRead> FakeShowPrompter::current() const
{
    // An ended read stays in `read` for the test to inspect but no longer counts as current.
    if (!read || read->ended())
        return nullptr;
    return read;
}

QCoro::Task<std::shared_ptr<ShowRead>> FakeShowPrompter::startReadForScreens(Script script,
                                                                             int startParagraph,
                                                                             bool ledFromEditor)
{
    // Recorded ahead of the window check, so a start that yields no read is still visible to the
    // test.
    screensStarts.append(
        {.scriptId = script.id(), .startParagraph = startParagraph, .ledFromEditor = ledFromEditor});
    if (noWindows)
        co_return std::shared_ptr<ShowRead>();
    auto made = startRead(script);
    made->led = ledFromEditor;
    co_return std::shared_ptr<ShowRead>(made);
}

QCoro::Task<void> FakeShowPrompter::launch(int deviceCount, bool windowHeld,
                                           std::optional<QStringList> selection, Script script,
                                           int startParagraph)
{
    launches.append({.deviceCount = deviceCount,
                     .windowHeld = windowHeld,
                     .selection = std::move(selection),
                     .scriptId = script.id(),
                     .startParagraph = startParagraph});
    // The hook runs once the launch is on record and before the failure, so a test can act or set
    // `launchFailure` from inside it.
    if (onLaunch)
        onLaunch(launches.back());
    if (launchFailure)
        std::rethrow_exception(launchFailure);
    co_return;
}

QCoro::Task<void> FakeShowPrompter::showPromptWindow(Script script, int startParagraph)
{
    Q_UNUSED(startParagraph);
    promptWindows.append(script.id());
    co_return;
}

void FakeShowPrompter::readHere(bool on)
{
    readHereCalls.append(on);
    showsHere = on;
}

QList<ShowScreen> FakeShowScreens::screens(const std::function<bool(const QString &screenId)> &isTicked) const
{
    QList<ShowScreen> listed;
    // Ticked screens stay listed while unplugged. `isTicked` is asked only about absent screens,
    // because a present one already qualifies.
    for (const ShowScreen &screen : screenList)
        if (screen.present || isTicked(screen.id))
            listed.append(screen);
    return listed;
}

std::optional<ShowScreenState> FakeShowScreens::stateOf(const QString &screenId) const
{
    const auto found = states.constFind(screenId);
    return found == states.cend() ? std::nullopt : std::optional<ShowScreenState>(*found);
}

QSet<QString> FakeShowScreens::knownIds() const
{
    QSet<QString> ids;
    for (const ShowScreen &screen : screenList)
        ids.insert(screen.id);
    return ids;
}

QStringList FakeShowScreens::wantedFor(const ShowRead *read) const
{
    // The list belongs to one read: a null, ended or different read gets an empty list even while
    // `wanted` is filled. `holdsWindowFor` builds on this, so it is false for those reads too.
    if (!read || read->ended() || read->readId() != shownRead)
        return {};
    return wanted;
}

bool FakeShowScreens::holdsWindowFor(const ShowRead *read) const
{
    return holdsWindow && !wantedFor(read).isEmpty();
}

QCoro::Task<void> FakeShowScreens::show(std::shared_ptr<ShowRead> read, QStringList screenIds)
{
    // Every ask is recorded, including repeats and failures. Showing [a] twice for one read leaves
    // two entries in `shows` but runs `onShow` once.
    shows.append(screenIds);
    if (showGate) {
        auto waiting = showGate->wait();
        co_await waiting;
    }
    // Thrown before the state below changes, so after a failed show the previous read and list
    // still stand.
    if (showFailure)
        std::rethrow_exception(showFailure);
    const QString readId = read ? read->readId() : QString();
    // As the real screens: the same read on the same list changes nothing.
    if (readId == shownRead && screenIds == wanted)
        co_return;
    shownRead = readId;
    wanted = screenIds;
    // The new read and list are already in place, so a hook that calls `wantedFor` gets the new
    // answer.
    if (onShow)
        onShow(read);
    touch();
    co_return;
}

QCoro::Task<void> FakeShowScreens::stop()
{
    ++stops;
    shownRead.clear();
    wanted.clear();
    touch();
    co_return;
}

QCoro::Task<void> FakeShowScreens::refresh()
{
    ++refreshes;
    co_return;
}

QCoro::Task<void> FakeShowScreens::reopen(QString screenId)
{
    reopened.append(screenId);
    co_return;
}

void FakeShowVoiceSource::choose(const QString &deviceId, const std::optional<QString> &inputId)
{
    choices.append({deviceId, inputId});
    stored = deviceId;
    shownSource = deviceId;
    touch();
}

// The callbacks hold a pointer to this object, so it must outlive every copy of the returned hooks
// and stay at the same address. Setters record the value and then apply it, so a later `look` or
// `overlay` gives back what was set; `place` only records and leaves `state` as it was.
ThisStrip FakeThisStrip::hooks()
{
    return ThisStrip{
        .look = [this] { return look; },
        .setLook =
            [this](const StripLook &given) {
                storedLooks.append(given);
                look = given;
            },
        .overlay = [this] { return overlay; },
        .setOverlay =
            [this](bool on) {
                storedOverlays.append(on);
                overlay = on;
            },
        .state = [this] { return state; },
        .place = [this](const StripRect &rect) { places.append(rect); },
    };
}

} // namespace kestrovale::testing
