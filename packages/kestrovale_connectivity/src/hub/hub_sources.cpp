// The libraries of devices as sources of texts: a live one per member, the
// kept ones of linked devices that are away, and the host whose show this
// computer sits in. A linked device's texts are what is kept of it on disk.
#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/data/script_stream.h"
#include "kestrovale/session/device_registry.h"
#include "kestrovale/session/transport_member_session.h"
#include "hub_state.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Library entries of this schema version and later carry formatting.
constexpr qint64 formattingSchemaVersion = 8;

bool carriesFormatting(const LibraryEntry &entry)
{
    // The bound is inclusive: an entry of version 8 counts as formatted, one of version 7 does
    // not.
    return ScriptJson::decode(entry.json).schemaVersion >= formattingSchemaVersion;
}

/// The same values in the same order: nothing new to tell a listener.
bool sameScripts(const QList<Script> &a, const QList<Script> &b)
{
    // Order and length count too: the same two scripts swapped are a difference.
    return std::ranges::equal(a, b, [](const Script &x, const Script &y) { return x.isSameValue(y); });
}

} // namespace

std::optional<KnownDevice> ConnectivityHub::State::knownDevice(const QString &deviceId) const
{
    // An empty id is never looked up, so a member that gave no device id is treated as unknown.
    if (!settings.deviceRegistry || deviceId.isEmpty())
        return std::nullopt;
    for (const KnownDevice &device : settings.deviceRegistry->devices()) {
        if (device.id == deviceId)
            return device;
    }
    return std::nullopt;
}

bool ConnectivityHub::State::removedOutright(const QString &deviceId) const
{
    const std::shared_ptr<SecureKnownDevicesStore> &store = settings.knownDevices;
    // One token left under either lookup is enough for the device not to count as removed
    // outright. Without a store no device does.
    return store && store->removedByUser(deviceId) && !store->tokenFor(deviceId)
        && !store->memberTokenFor(deviceId);
}

DeviceTier ConnectivityHub::State::tierOf(const QString &deviceId) const
{
    // Without a store no device reaches the linked tier, so what depends on that tier stays off.
    return settings.knownDevices ? settings.knownDevices->tierFor(deviceId) : DeviceTier::screen;
}

// Composes the list once and hands out a reference to the cached copy. The reference is good only
// until keptSources is reset, as dropSource does, so callers copy what they need from it.
const OrderedMap<MountedSource> &ConnectivityHub::State::composedKept()
{
    if (keptSources)
        return *keptSources;
    OrderedMap<MountedSource> composed;
    // Until the known devices are read nobody can say who is linked, so
    // every kept library is shown rather than none.
    const bool knownLoaded = settings.knownDevices && settings.knownDevices->isLoaded();
    const QList<KeptTexts::Library> libraries = settings.keptTexts ? settings.keptTexts->libraries()
                                                                   : QList<KeptTexts::Library>{};
    for (const KeptTexts::Library &library : libraries) {
        const QString &id = library.deviceId;
        if (knownLoaded && tierOf(id) != DeviceTier::linked)
            continue;
        const std::optional<KnownDevice> known = knownDevice(id);
        QList<Script> scripts;
        for (const LibraryEntry &entry : library.entries) {
            const QString key = id + u'/' + entry.id;
            // The stored JSON is compared as well as the key: a text "a1/s7" whose JSON has
            // changed is decoded again, an unchanged one is reused.
            const auto cached = keptDecoded.constFind(key);
            if (cached != keptDecoded.cend() && cached->first == entry.json) {
                // A text that failed to decode is cached without a script, so it is skipped here
                // and not tried again until its JSON changes.
                if (cached->second)
                    scripts.append(*cached->second);
                continue;
            }
            std::optional<Script> decoded = ScriptJson::tryDecode(entry.json);
            keptDecoded.insert(key, {entry.json, decoded});
            if (decoded)
                scripts.append(*decoded);
        }
        // The name kept with the library comes first, then the registry's, then the bare id, so
        // the source has a name to show even for a device the registry does not know.
        QString name = library.name;
        if (name.isEmpty() && known)
            name = known->name;
        if (name.isEmpty())
            name = id;
        composed.insert(id,
                        MountedSource{.deviceId = id,
                                      .name = name,
                                      .kind = known ? known->kind : library.kind,
                                      .online = false,
                                      .scripts = scripts,
                                      .libraryAnswered = library.synced,
                                      .paired = known ? known->paired : true,
                                      .caps = known ? known->capabilities : DeviceCapabilities{},
                                      .tier = DeviceTier::linked,
                                      .mediaCapable = false,
                                      .localDisplay = false,
                                      .inItsSession = false});
    }
    // Decoded texts are kept only for the devices composed now.
    for (auto entry = keptDecoded.begin(); entry != keptDecoded.end();) {
        // The part before the first slash is the device id: "a1/s7" gives "a1". If that device was
        // not composed, its entry is erased, and erase already returns the next iterator, so only
        // the other branch steps forward.
        const QString &key = entry.key();
        if (composed.contains(key.left(key.indexOf(u'/'))))
            ++entry;
        else
            entry = keptDecoded.erase(entry);
    }
    keptSources = std::move(composed);
    return *keptSources;
}

MountedSource ConnectivityHub::State::withKept(const MountedSource &source)
{
    // Only a linked device has its texts replaced by the kept ones. Any other source keeps the
    // scripts it holds itself.
    if (source.tier != DeviceTier::linked)
        return source;
    const MountedSource *kept = composedKept().find(source.deviceId);
    if (!kept)
        return source;
    // Either side having answered is enough: a device that has just come back counts as answered
    // if its kept library was synced, even before its first snapshot of this session.
    return source.copyWith({.scripts = kept->scripts,
                            .libraryAnswered = source.libraryAnswered || kept->libraryAnswered});
}

void ConnectivityHub::State::overlayJoinedHost(OrderedMap<MountedSource> &sources)
{
    const std::optional<QString> hostId = q->joinedHostId();
    const TransportMemberSession *session = control.session();
    if (!hostId || !session)
        return;
    std::optional<MountedSource> source = sources.value(*hostId);
    // A host that is already listed, live or kept, keeps its entry and its scripts. Otherwise one
    // is made up with an empty library that counts as answered, so that nobody waits for texts.
    if (!source) {
        const std::optional<KnownDevice> known = knownDevice(*hostId);
        QString name = known ? known->name : QString();
        if (name.isEmpty())
            name = joiningHostName;
        if (name.isEmpty())
            name = *hostId;
        source = MountedSource{.deviceId = *hostId,
                               .name = name,
                               .kind = known ? known->kind : session->hostKind(),
                               .online = false,
                               .scripts = {},
                               .libraryAnswered = true,
                               .paired = known ? known->paired : true,
                               .caps = known ? known->capabilities : DeviceCapabilities{},
                               .tier = DeviceTier::linked,
                               .mediaCapable = true,
                               .localDisplay = false,
                               .inItsSession = false};
    }
    // A host that is also an online member here keeps its live entry untouched. For the others
    // mediaCapable is set from the real media path, replacing the value given above, while
    // `online` stays false.
    if (!source->online)
        sources.insert(*hostId,
                       source->copyWith({.mediaCapable = control.mediaKind() == MediaTransportKind::lanDirect,
                                         .inItsSession = true}));
}

QList<MountedSource> ConnectivityHub::sources() const
{
    // This const method still changes state: composedKept may fill its cache through this
    // reference.
    State &s = *d;
    OrderedMap<MountedSource> listed;
    for (const auto &[key, source] : s.liveSources)
        listed.insert(key, s.withKept(source));
    // Live sources were listed first and win over a kept library of the same id. A device removed
    // outright is left out here, but overlayJoinedHost can still add it while this computer sits
    // in its show.
    for (const auto &[id, kept] : s.composedKept()) {
        if (!listed.contains(id) && !s.removedOutright(id))
            listed.insert(id, kept);
    }
    s.overlayJoinedHost(listed);
    QList<MountedSource> values;
    values.reserve(listed.size());
    for (const auto &[key, source] : listed)
        values.append(source);
    return values;
}

// Answers for one id by the same precedence as sources(), without building the whole list: live,
// joined host, then kept.
std::optional<MountedSource> ConnectivityHub::sourceFor(const QString &deviceId) const
{
    State &s = *d;
    if (const MountedSource *live = s.liveSources.find(deviceId))
        return s.withKept(*live);
    // Checked before the removal test below, so that a removed device is still found while it is
    // the joined host. Its kept entry, if there is one, is the base the overlay works on.
    if (joinedHostId() == deviceId) {
        OrderedMap<MountedSource> hosts;
        if (const MountedSource *kept = s.composedKept().find(deviceId))
            hosts.insert(deviceId, *kept);
        s.overlayJoinedHost(hosts);
        return hosts.value(deviceId);
    }
    if (s.removedOutright(deviceId))
        return std::nullopt;
    return s.composedKept().value(deviceId);
}

QList<Script> ConnectivityHub::State::scriptsOf(const QString &deviceId)
{
    if (const std::optional<MountedSource> source = q->sourceFor(deviceId))
        return source->scripts;
    // A member can have a channel but no source, for instance when upsertSource refused it; then
    // the scripts takeLibrary left on the channel are used.
    const auto found = channels.find(deviceId);
    return found == channels.end() ? QList<Script>{} : found->second->scripts;
}

std::unique_ptr<ScriptStream> ConnectivityHub::mountedLibrary(const QString &deviceId)
{
    // Checked once, when the stream is asked for. If the device goes away later, the stream stays
    // and tells an empty list.
    if (!sourceFor(deviceId) && !d->channels.contains(deviceId))
        return DesktopConnectivity::mountedLibrary(deviceId);
    // Shared by both callbacks, because the connection is made in onListen and needed again in
    // onCancel.
    auto listening = std::make_shared<QMetaObject::Connection>();
    return std::make_unique<ScriptStream>(ScriptStream::Producer{
        .onListen =
            [this, deviceId, listening](ScriptStream &stream) {
                // Each listener remembers what it was told last.
                auto told = std::make_shared<std::optional<QList<Script>>>();
                // The changed signal carries no detail and also fires for other devices, so the
                // list is fetched anew and compared with what was told last. Before the first
                // telling there is nothing to compare with, so even an empty list is sent once.
                const auto tell = [this, deviceId, told, &stream] {
                    QList<Script> scripts = d->scriptsOf(deviceId);
                    if (*told && sameScripts(**told, scripts))
                        return;
                    *told = scripts;
                    stream.add(scripts);
                };
                // Told once before connecting, so that a new listener has the present list without
                // waiting for a change. The stream is the connection's context object, so the
                // connection also ends with it.
                tell();
                *listening = connect(this, &DesktopConnectivity::changed, &stream, tell);
            },
        .onCancel = [listening] { QObject::disconnect(*listening); },
    });
}

void ConnectivityHub::State::upsertSource(const HostMember &member)
{
    const QString key = memberKeyOf(member);
    // A device removed outright gets no live source, and one it still had is taken out. Returning
    // here also leaves its hungUp mark in place.
    if (removedOutright(key)) {
        liveSources.remove(key);
        return;
    }
    // A device that came back as a source is no longer hung up on.
    hungUp.remove(key);
    const std::optional<KnownDevice> known = knownDevice(member.deviceId);
    if (known && settings.knownDevices) {
        // The registry may know more of the device than the store noted.
        if (const std::optional<KnownDeviceRecord> record = settings.knownDevices->record(member.deviceId)) {
            // An unknown kind is passed on as none, so that it cannot overwrite a kind the store
            // already noted.
            const std::optional<DeviceKind> kind = known->kind == DeviceKind::unknown
                ? std::nullopt
                : std::optional<DeviceKind>(known->kind);
            const bool newKind = kind && *kind != record->kind;
            // Compares the union with the record, so only additions count: a record of {display}
            // meeting {display, media} is new, while the reverse is not.
            const bool newCaps = record->capabilities.withAll(known->capabilities) != record->capabilities;
            if (newKind || newCaps)
                settings.knownDevices->note(member.deviceId, known->capabilities, kind);
        }
    }
    // Points into liveSources and is read until the new value is built below, so nothing in
    // between may insert into or remove from that map.
    const MountedSource *previous = liveSources.find(key);
    const auto channel = channels.find(key);
    // Without a channel the last known answer stands, and it is false for a member seen for the
    // first time.
    bool mediaCapable = previous && previous->mediaCapable;
    if (channel != channels.end())
        mediaCapable = channel->second->mediaKind() == MediaTransportKind::lanDirect;
    bool localDisplay = false;
    if (member.role == SessionRole::display && key.startsWith(u"display:"_s)) {
        const std::optional<QHostAddress> address = remoteAddressOf(member.peerId);
        // When the connection's address cannot be told, the earlier answer is kept rather than
        // dropped to false.
        localDisplay = address ? address->isLoopback() : previous && previous->localDisplay;
    }
    // What the member calls itself comes first, then the registry's name, then the key. An empty
    // name with "Studio" in the registry gives "Studio".
    QString name = member.name;
    if (name.isEmpty() && known)
        name = known->name;
    if (name.isEmpty())
        name = key;
    DeviceCapabilities caps;
    // An empty set in the registry does not wipe out capabilities already listed for this member.
    if (known && !known->capabilities.isEmpty())
        caps = known->capabilities;
    else if (previous)
        caps = previous->caps;
    // Scripts and libraryAnswered are carried over, so that a mere update of the member list does
    // not empty a library already received. The tier is asked anew each time.
    liveSources.insert(key,
                       MountedSource{.deviceId = key,
                                     .name = name,
                                     .kind = known ? known->kind : DeviceKind::unknown,
                                     .online = true,
                                     .scripts = previous ? previous->scripts : QList<Script>{},
                                     .libraryAnswered = previous && previous->libraryAnswered,
                                     .paired = known && known->paired,
                                     .caps = caps,
                                     .tier = tierOf(key),
                                     .mediaCapable = mediaCapable,
                                     .localDisplay = localDisplay,
                                     .inItsSession = false});
}

void ConnectivityHub::State::markOffline(const QString &key)
{
    // The entry stays listed with its scripts and only its online flag changes. A key without a
    // live source is ignored.
    if (const MountedSource *source = liveSources.find(key))
        liveSources.insert(key, source->copyWith({.online = false}));
}

void ConnectivityHub::State::dropSource(const QString &deviceId)
{
    liveSources.remove(deviceId);
    // Resetting the cache makes the next reader compose the kept sources again. The kept library
    // itself is not deleted here, so the device is listed again if it still passes the checks.
    keptSources.reset();
}

void ConnectivityHub::State::takeLibrary(const QString &key, const QList<LibraryEntry> &entries)
{
    const auto found = channels.find(key);
    // A library that arrives after the member was unlinked is dropped here, so it cannot refill
    // the scripts that reevaluateLibrarySharing cleared.
    if (found == channels.end() || !found->second->linked())
        return;
    QList<Script> scripts;
    for (const LibraryEntry &entry : entries) {
        // An entry that does not decode is skipped and the rest are still taken.
        if (std::optional<Script> decoded = ScriptJson::tryDecode(entry.json))
            scripts.append(*decoded);
    }
    found->second->scripts = scripts;
    // The library counts as answered even when it is empty, which tells an empty library from one
    // that has not come yet.
    if (const MountedSource *source = liveSources.find(key))
        liveSources.insert(key, source->copyWith({.scripts = scripts, .libraryAnswered = true}));
    Q_EMIT q->changed();
}

void ConnectivityHub::State::keep(const QString &key, MemberChannel &channel, const SessionMessage &message)
{
    // The channel's flag changes only when sharing is re-evaluated, so the tier is asked as well:
    // texts of a device just unlinked are not kept in the meantime.
    if (!channel.linked() || tierOf(key) != DeviceTier::linked)
        return;
    KeptTexts *kept = settings.keptTexts.get();
    if (const auto *snapshot = std::get_if<LibrarySnapshot>(&message)) {
        channel.snapshotSeen = true;
        // A snapshot sets the flag afresh, while a single change can only raise it: versions 6 and
        // 7 give false, a later change of version 8 gives true, and a removal leaves it so until
        // the next snapshot.
        channel.formats = std::ranges::any_of(snapshot->entries, carriesFormatting);
        if (kept)
            kept->applySnapshot(key, snapshot->entries);
    } else if (const auto *changed = std::get_if<LibraryScriptChanged>(&message)) {
        channel.formats = channel.formats || carriesFormatting(changed->entry);
        if (kept)
            kept->applyChanged(key, changed->entry);
    } else if (const auto *removed = std::get_if<LibraryScriptRemoved>(&message)) {
        if (kept)
            kept->applyRemoved(key, removed->id);
    } else if (const auto *collections = std::get_if<LibraryCollections>(&message)) {
        if (kept)
            kept->applyCollections(key, collections->items);
    } else {
        // Messages that are not about the library stop here, so they neither describe the device
        // nor reach the drafts.
        return;
    }
    // Kind and name are stored beside the texts because composedKept falls back on them when the
    // registry does not know the device.
    if (const MountedSource *source = liveSources.find(key); source && kept)
        kept->describe(key, source->kind, source->name);
    // Comes last, when the kept texts already hold what the message said.
    if (texts)
        texts->homeSaid(key);
}

} // namespace kestrovale
