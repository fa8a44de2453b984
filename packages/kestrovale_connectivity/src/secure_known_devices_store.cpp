/*
 * Keeps the known devices in a map and mirrors them as one text record in the secret store.
 * Queries are answered from the map at once, while the public setters go through Private::apply(),
 * which runs a change on the map, writes the record and emits changed(). A change made before the
 * stored record has been read is also queued and run again on top of it in finishLoad(). After a
 * failed or partial read, changes live in memory only and the stored record stays untouched.
 */
#include "kestrovale/connectivity/secure_known_devices_store.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/engine/detach.h"

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

using Entries = OrderedMap<KnownDeviceEntry>;
/// A change over the entries; true when it changed anything.
using Change = std::function<bool(Entries &)>;

// What apply() does after a change: always writes and emits changed() even when the entries stayed
// the same, whenChanged does so only on a real change, and quietlyWhenChanged writes on a real
// change without the signal.
enum class Save {
    always,
    whenChanged,
    quietlyWhenChanged,
};

/// The writes of the record, one after the other in the order asked. It
/// outlives the store, so that writes asked for at the end still land.
struct WriteChain {
    std::shared_ptr<SecretStore> secrets;
    std::function<void(const QString &)> log;
    QList<QString> queue;
    bool running = false;
};

// Works off the queue, including texts added while a write is awaited. The coroutine holds its own
// share of the chain, so it can run on after the store is gone.
QCoro::Task<void> drain(std::shared_ptr<WriteChain> chain)
{
    // Set before the first wait, so that write() in the meantime only appends and two writes do
    // not overlap.
    chain->running = true;
    while (!chain->queue.isEmpty()) {
        const QString text = chain->queue.takeFirst();
        auto writing = chain->secrets->write(SecureKnownDevicesStore::itemKey.toString(), text);
        const auto written = co_await writing;
        // A failed text is not put back: each text is the whole record, so a later one makes up
        // for it.
        if (!written)
            chain->log(u"SecureKnownDevicesStore: a write failed, the next change writes again: "_s
                       + written.error().message);
    }
    chain->running = false;
}

bool canBeLinked(const KnownDeviceEntry &entry)
{
    return entry.kind != DeviceKind::tv && entry.capabilities.beyondDisplay();
}

KnownDeviceEntry entryOr(const Entries &entries, const QString &deviceId)
{
    return entries.value(deviceId).value_or(KnownDeviceEntry());
}

/// Sets the entry; false when it already was that.
bool put(Entries &entries, const QString &deviceId, const KnownDeviceEntry &entry)
{
    const KnownDeviceEntry *old = entries.find(deviceId);
    if (old && *old == entry)
        return false;
    entries.insert(deviceId, entry);
    return true;
}

} // namespace

struct SecureKnownDevicesStore::Private {
    // Null once the store is destroyed; checked before changed() is emitted.
    SecureKnownDevicesStore *owner = nullptr;
    std::shared_ptr<SecretStore> secrets;
    std::function<bool(const QString &)> excluded;
    SecureKnownDevicesStoreSettings settings;
    std::shared_ptr<WriteChain> writes = std::make_shared<WriteChain>();

    Entries entries;
    // Changes asked for before the load ended, in order, for replay on the stored entries.
    QList<Change> pending;
    std::shared_ptr<InlineOneShot<bool>> loadDone;
    bool loaded = false;
    // The entries differ from the stored record, or a write was asked for before the load ended;
    // finishLoad() then writes.
    bool dirty = false;
    /// The stored record could not be read, or only in part: it is kept as
    /// it is for the rest of the run.
    bool readFailed = false;

    qint64 nowMs() const { return settings.wallClock->currentUtc().microsecondsSinceEpoch() / 1000; }
    // A notice lapses by age: with unlinkOwedAt at 1000 it is owed while the clock is below 1000 +
    // noticeLifetimeMs, and no longer at that very moment.
    bool owesNotice(const KnownDeviceEntry &entry) const
    {
        return entry.unlinkOwed && nowMs() - entry.unlinkOwedAt < noticeLifetimeMs;
    }
    void log(const QString &line) const
    {
        if (settings.debugLog)
            settings.debugLog(line);
    }

    // Runs the read once per store, as loadDone is set at the first call and never cleared.
    void startLoad(const std::shared_ptr<Private> &self)
    {
        if (loadDone)
            return;
        // Must exist before runLoad() starts, since a read that is ready at once reaches
        // finishLoad() within this call, and that completes it.
        loadDone = InlineOneShot<bool>::make();
        detach(runLoad(self, secrets), u"known devices load"_s);
    }

    static QCoro::Task<void> runLoad(std::weak_ptr<Private> weak, std::shared_ptr<SecretStore> secrets)
    {
        auto reading = secrets->read(itemKey.toString());
        const auto read = co_await reading;
        // The read itself holds the state only weakly and ends here if the store has gone. From
        // here on it is held strongly, so it survives a slot of changed() that destroys the store.
        const std::shared_ptr<Private> self = weak.lock();
        if (!self)
            co_return;
        self->finishLoad(read);
    }

    // Merges the stored record with the changes made meanwhile. After a failed read too, loaded
    // becomes true and waiters are released; the failure only bars writing.
    void finishLoad(const Result<std::optional<QString>, SecretStoreError> &read)
    {
        std::optional<QString> text;
        if (!read) {
            readFailed = true;
            log(u"SecureKnownDevicesStore: the secure storage cannot be read; no devices are known "
                "and nothing is written this run: "_s
                + read.error().message);
        } else {
            text = read.value();
        }
        const QList<Change> replay = std::exchange(pending, {});
        Entries kept;
        if (text && !text->isEmpty()) {
            const KnownDevicesDecode decoded = decodeKnownDevices(*text);
            if (decoded.faulted) {
                // A rewrite would lose what lies behind the break, so the entries that could be
                // read are used but not written back.
                readFailed = true;
                log(u"SecureKnownDevicesStore: the stored record breaks off after %1 entries; it is "
                    "kept as it is this run"_s.arg(decoded.entries.size()));
            }
            for (const auto &[id, entry] : decoded.entries) {
                if (excluded && excluded(id)) {
                    dirty = true;
                } else if (entry.forgotten && !owesNotice(entry)) {
                    // No notice is owed any more, so only the fact of forgetting needs to stay.
                    kept.insert(id, KnownDeviceEntry::tombstone());
                    dirty = true;
                } else if (entry.tier == DeviceTier::linked && !canBeLinked(entry)) {
                    // The rule for linking holds for stored entries as well; the device stays
                    // known but loses the linked tier.
                    KnownDeviceEntry screen = entry;
                    screen.tier = DeviceTier::screen;
                    kept.insert(id, screen);
                    dirty = true;
                } else {
                    kept.insert(id, entry);
                }
            }
        }
        bool changedByReplay = false;
        // The early changes already ran on the map, so with nothing kept from the record it is
        // right as it stands. Otherwise the stored entries replace it and the changes run again: a
        // rememberVersion() with 5 that made a bare entry now lands on the stored one, keeps its
        // tokens and name, and changes nothing if that already holds 6.
        if (!kept.isEmpty()) {
            entries = kept;
            // The change stands left of || so that it runs even when an earlier one has already
            // returned true.
            for (const Change &change : replay)
                changedByReplay = change(entries) || changedByReplay;
        }
        // Set before changed() is emitted, as a slot may change the store again, and a change
        // queued now would not be replayed.
        loaded = true;
        if (dirty || changedByReplay)
            write();
        const std::shared_ptr<InlineOneShot<bool>> done = loadDone;
        if (!kept.isEmpty() && owner)
            Q_EMIT owner->changed();
        // Comes last, so that those waiting in load() find the entries in place and a needed
        // rewrite already asked for.
        done->complete(true);
    }

    // Queues a snapshot of all entries. Later changes do not alter a text already queued; they
    // queue their own.
    void write()
    {
        if (readFailed)
            return;
        dirty = false;
        writes->queue.append(encodeKnownDevices(entries));
        if (!writes->running)
            detach(drain(writes), u"known devices write"_s);
    }

    // Runs the change on the map and, depending on save, writes and signals. Returns whether that
    // first run changed something, which before the load may differ from the replay. As a change
    // can run twice, it must capture by value and take the clock and random bytes from outside.
    bool apply(const std::shared_ptr<Private> &self, const QString &deviceId, const Change &change, Save save)
    {
        if (deviceId.isEmpty() || (excluded && excluded(deviceId)))
            return false;
        const bool changed = change(entries);
        if (!loaded) {
            // Queued even when it changed nothing, since a note about a device not yet read finds
            // its entry only in the replay. It goes in before startLoad(), which may finish the
            // load at once and replay the queue.
            pending.append(change);
            startLoad(self);
        }
        if (save == Save::always || changed) {
            // Asked afresh, because startLoad() above may have completed the load.
            if (loaded) {
                write();
            } else {
                dirty = true;
                startLoad(self);
            }
            if (save != Save::quietlyWhenChanged && owner)
                Q_EMIT owner->changed();
        }
        return changed;
    }
};

SecureKnownDevicesStore::SecureKnownDevicesStore(std::shared_ptr<SecretStore> secrets,
                                                 std::function<bool(const QString &deviceId)> excluded,
                                                 SecureKnownDevicesStoreSettings settings)
    : d(std::make_shared<Private>())
{
    d->owner = this;
    d->secrets = secrets;
    d->excluded = std::move(excluded);
    d->settings = std::move(settings);
    if (!d->settings.wallClock)
        d->settings.wallClock = WallClock::system();
    if (!d->settings.random)
        d->settings.random = secureRandomBytesSource();
    d->writes->secrets = std::move(secrets);
    // Copies the log function rather than capturing d, because the chain can outlive the store.
    d->writes->log = [log = d->settings.debugLog](const QString &line) {
        if (log)
            log(line);
    };
}

SecureKnownDevicesStore::~SecureKnownDevicesStore()
{
    // Stops signals from an object being destroyed, should a running load still hold the state;
    // queued writes go on through the chain.
    d->owner = nullptr;
}

// Joins a read already started, or starts it, and returns after finishLoad(). A failed read also
// ends the wait, and its error is not passed on.
QCoro::Task<void> SecureKnownDevicesStore::load()
{
    d->startLoad(d);
    auto waiting = d->loadDone->wait();
    co_await waiting;
}

void SecureKnownDevicesStore::startLoading()
{
    d->startLoad(d);
}

bool SecureKnownDevicesStore::isLoaded() const
{
    return d->loaded;
}

QList<KnownDeviceRecord> SecureKnownDevicesStore::records() const
{
    QList<KnownDeviceRecord> listed;
    for (const auto &[id, entry] : d->entries)
        if (entry.isListed())
            listed.append(entry.toRecord(id));
    return listed;
}

std::optional<KnownDeviceRecord> SecureKnownDevicesStore::record(const QString &deviceId) const
{
    const KnownDeviceEntry *entry = d->entries.find(deviceId);
    if (!entry || !entry->isListed())
        return std::nullopt;
    return entry->toRecord(deviceId);
}

DeviceTier SecureKnownDevicesStore::tierFor(const QString &deviceId) const
{
    const KnownDeviceEntry *entry = d->entries.find(deviceId);
    return entry ? entry->tier : DeviceTier::screen;
}

// A forgotten device gets none here, though its entry may still keep the tokens for an unlink
// notice. keepsTokenFor() counts those too.
std::optional<QString> SecureKnownDevicesStore::tokenFor(const QString &deviceId) const
{
    const KnownDeviceEntry *entry = d->entries.find(deviceId);
    return entry && !entry->forgotten ? entry->hostToken : std::nullopt;
}

bool SecureKnownDevicesStore::keepsTokenFor(const QString &deviceId) const
{
    const KnownDeviceEntry *entry = d->entries.find(deviceId);
    return entry && entry->hostToken.has_value();
}

std::optional<QString> SecureKnownDevicesStore::memberTokenFor(const QString &deviceId) const
{
    const KnownDeviceEntry *entry = d->entries.find(deviceId);
    return entry && !entry->forgotten ? entry->memberToken : std::nullopt;
}

QStringList SecureKnownDevicesStore::linkedDeviceIds() const
{
    QStringList linked;
    for (const auto &[id, entry] : d->entries)
        if (entry.tier == DeviceTier::linked)
            linked.append(id);
    return linked;
}

int SecureKnownDevicesStore::linkedDeviceCount() const
{
    return int(linkedDeviceIds().size());
}

bool SecureKnownDevicesStore::canLinkMore() const
{
    return linkedDeviceCount() < linkLimit;
}

bool SecureKnownDevicesStore::removedByUser(const QString &deviceId) const
{
    const KnownDeviceEntry *entry = d->entries.find(deviceId);
    return entry && entry->removed;
}

bool SecureKnownDevicesStore::owesUnlinkNotice(const QString &deviceId) const
{
    const KnownDeviceEntry *entry = d->entries.find(deviceId);
    return entry && d->owesNotice(*entry);
}

// Answers for forgotten entries too, as their notice may still be owed.
std::optional<QString> SecureKnownDevicesStore::unlinkNoticeTokenFor(const QString &deviceId) const
{
    const KnownDeviceEntry *entry = d->entries.find(deviceId);
    if (!entry || !d->owesNotice(*entry))
        return std::nullopt;
    // The device checks a notice with the token it issued to this computer.
    return entry->memberToken ? entry->memberToken : entry->hostToken;
}

bool SecureKnownDevicesStore::owesForget(const QString &deviceId) const
{
    const KnownDeviceEntry *entry = d->entries.find(deviceId);
    return entry && entry->forgotten;
}

std::optional<int> SecureKnownDevicesStore::highestSeenFrom(const QString &deviceId) const
{
    const KnownDeviceEntry *entry = d->entries.find(deviceId);
    return entry ? entry->protocolVersion : std::nullopt;
}

std::optional<RememberedVoiceInputs> SecureKnownDevicesStore::lastVoiceInputsOf(const QString &deviceId) const
{
    const KnownDeviceEntry *entry = d->entries.find(deviceId);
    return entry ? entry->mics : std::nullopt;
}

std::optional<QString> SecureKnownDevicesStore::preferredVoiceInputOf(const QString &deviceId) const
{
    const KnownDeviceEntry *entry = d->entries.find(deviceId);
    return entry ? entry->micPick : std::nullopt;
}

std::optional<qint64> SecureKnownDevicesStore::latestNoteTimeFrom(const QString &deviceId) const
{
    const KnownDeviceEntry *entry = d->entries.find(deviceId);
    return entry && !entry->forgotten ? entry->noteIat : std::nullopt;
}

std::optional<QString> SecureKnownDevicesStore::newToken()
{
    std::optional<QString> token = randomHex(d->settings.random, tokenBytes);
    if (!token)
        d->log(u"SecureKnownDevicesStore: no random bytes for a token"_s);
    return token;
}

// Makes a known device linked with the given tokens. Returns false without a change when the
// device is unknown, unfit or beyond the limit; a device that is only in the stored record is
// unknown until the load has ended. True means accepted, not yet written.
bool SecureKnownDevicesStore::link(const LinkTokens &tokens)
{
    const QString &deviceId = tokens.peerId;
    if (deviceId.isEmpty() || tokens.ownToken.isEmpty() || (d->excluded && d->excluded(deviceId)))
        return false;
    // Only a device met before: its session left an entry with what it can do.
    const KnownDeviceEntry *current = d->entries.find(deviceId);
    // At the limit a linked device can still be linked again, which renews its tokens without
    // taking another place.
    if (!current || !canBeLinked(*current) || (current->tier != DeviceTier::linked && !canLinkMore()))
        return false;
    const qint64 now = d->nowMs();
    d->apply(
        d, deviceId,
        [tokens, now](Entries &entries) {
            KnownDeviceEntry entry = entryOr(entries, tokens.peerId);
            entry.hostToken = tokens.ownToken;
            // An absent or empty peer token leaves the one received earlier.
            if (tokens.peerToken && !tokens.peerToken->isEmpty())
                entry.memberToken = tokens.peerToken;
            if (!tokens.peerName.isEmpty())
                entry.name = tokens.peerName;
            entry.tier = DeviceTier::linked;
            // A new link clears an earlier removal, forgetting and owed notice.
            entry.forgotten = false;
            entry.removed = false;
            entry.unlinkOwed = false;
            entry.unlinkOwedAt = 0;
            entry.ts = now;
            return put(entries, tokens.peerId, entry);
        },
        Save::always);
    return true;
}

// Returns the device's token, making one only if the entry has none, so a repeated call gives the
// same text. It adds an unknown device and lifts forgotten, but leaves removed and the tier alone.
std::optional<QString> SecureKnownDevicesStore::remember(const QString &deviceId, const QString &name)
{
    if (deviceId.isEmpty() || (d->excluded && d->excluded(deviceId)))
        return std::nullopt;
    // The token is fixed here, so that a change applied again after the load
    // keeps the token already handed out.
    std::optional<QString> token = entryOr(d->entries, deviceId).hostToken;
    if (!token)
        token = randomHex(d->settings.random, tokenBytes);
    if (!token) {
        d->log(u"SecureKnownDevicesStore: no random bytes for a token"_s);
        return std::nullopt;
    }
    const qint64 now = d->nowMs();
    d->apply(
        d, deviceId,
        [deviceId, name, token, now](Entries &entries) {
            KnownDeviceEntry entry = entryOr(entries, deviceId);
            entry.hostToken = token;
            if (!name.isEmpty())
                entry.name = name;
            entry.forgotten = false;
            entry.ts = now;
            return put(entries, deviceId, entry);
        },
        Save::always);
    return token;
}

void SecureKnownDevicesStore::rememberHost(const QString &deviceId, const QString &name,
                                           const QString &memberToken)
{
    if (memberToken.isEmpty())
        return;
    const qint64 now = d->nowMs();
    d->apply(
        d, deviceId,
        [deviceId, name, memberToken, now](Entries &entries) {
            KnownDeviceEntry entry = entryOr(entries, deviceId);
            entry.memberToken = memberToken;
            if (!name.isEmpty())
                entry.name = name;
            entry.ts = now;
            return put(entries, deviceId, entry);
        },
        Save::always);
}

// The version only rises: with 3 stored, 2 and 3 change nothing and 4 is kept. A missing one
// counts as 0, so the first positive version is taken.
void SecureKnownDevicesStore::rememberVersion(const QString &deviceId, int version)
{
    if (version <= 0)
        return;
    d->apply(
        d, deviceId,
        [deviceId, version](Entries &entries) {
            KnownDeviceEntry entry = entryOr(entries, deviceId);
            if (entry.protocolVersion.value_or(0) >= version)
                return false;
            entry.protocolVersion = version;
            return put(entries, deviceId, entry);
        },
        Save::whenChanged);
}

// Links a listed device with the tokens it already has. Also true when it was linked before, and
// then nothing is written.
bool SecureKnownDevicesStore::promote(const QString &deviceId)
{
    const KnownDeviceEntry *entry = d->entries.find(deviceId);
    if (!entry || !entry->isListed())
        return false;
    if (entry->tier == DeviceTier::linked)
        return true;
    if (!canBeLinked(*entry) || !canLinkMore())
        return false;
    const qint64 now = d->nowMs();
    d->apply(
        d, deviceId,
        [deviceId, now](Entries &entries) {
            // Checked again because the replay runs on the stored entries, which may differ from
            // those tested above.
            const KnownDeviceEntry *found = entries.find(deviceId);
            if (!found || !found->isListed())
                return false;
            KnownDeviceEntry linked = *found;
            linked.tier = DeviceTier::linked;
            linked.unlinkOwed = false;
            linked.unlinkOwedAt = 0;
            linked.ts = now;
            return put(entries, deviceId, linked);
        },
        Save::always);
    return true;
}

// Takes a linked device back to screen and keeps its tokens. When the user asks, it also starts
// the notice period and marks the device removed; otherwise no notice is owed and removed stays as
// it was.
void SecureKnownDevicesStore::demote(const QString &deviceId, bool byUser)
{
    const qint64 now = d->nowMs();
    d->apply(
        d, deviceId,
        [deviceId, byUser, now](Entries &entries) {
            const KnownDeviceEntry *found = entries.find(deviceId);
            if (!found || found->tier != DeviceTier::linked)
                return false;
            KnownDeviceEntry screen = *found;
            screen.tier = DeviceTier::screen;
            screen.unlinkOwed = byUser;
            if (byUser) {
                screen.unlinkOwedAt = now;
                screen.removed = true;
            }
            screen.ts = now;
            return put(entries, deviceId, screen);
        },
        Save::whenChanged);
}

// Ends in one of two states. A device that is linked or still owes a notice keeps its entry and
// tokens, marked forgotten, until the notice is settled or lapses; another one, even an unknown
// one, becomes a tombstone.
void SecureKnownDevicesStore::forget(const QString &deviceId)
{
    const qint64 now = d->nowMs();
    d->apply(
        d, deviceId,
        [deviceId, now](Entries &entries) {
            const KnownDeviceEntry *found = entries.find(deviceId);
            const bool owes = found && found->unlinkOwed && now - found->unlinkOwedAt < noticeLifetimeMs;
            if (!found || (found->tier != DeviceTier::linked && !owes))
                return put(entries, deviceId, KnownDeviceEntry::tombstone());
            KnownDeviceEntry forgotten = *found;
            forgotten.tier = DeviceTier::screen;
            // A notice already running keeps its start: demoted at 1000 and forgotten at 5000, it
            // still counts from 1000. Otherwise the period starts now.
            forgotten.unlinkOwedAt = owes ? found->unlinkOwedAt : now;
            forgotten.unlinkOwed = true;
            forgotten.forgotten = true;
            forgotten.removed = true;
            return put(entries, deviceId, forgotten);
        },
        Save::always);
}

void SecureKnownDevicesStore::allowAgain(const QString &deviceId)
{
    d->apply(
        d, deviceId,
        [deviceId](Entries &entries) {
            const KnownDeviceEntry *found = entries.find(deviceId);
            if (!found || !found->removed)
                return false;
            KnownDeviceEntry allowed = *found;
            allowed.removed = false;
            return put(entries, deviceId, allowed);
        },
        Save::whenChanged);
}

// Lifts a removal only when no token that counts is left. With just a memberToken, eitherDirection
// false lifts it and true keeps it; a hostToken keeps it in both cases. Tokens of a forgotten
// entry do not count.
void SecureKnownDevicesStore::allowAgainByCode(const QString &deviceId, bool eitherDirection)
{
    d->apply(
        d, deviceId,
        [deviceId, eitherDirection](Entries &entries) {
            const KnownDeviceEntry *found = entries.find(deviceId);
            if (!found || !found->removed)
                return false;
            const bool hostTokenLeft = !found->forgotten && found->hostToken;
            const bool memberTokenLeft = !found->forgotten && found->memberToken;
            if (hostTokenLeft || (eitherDirection && memberTokenLeft))
                return false;
            KnownDeviceEntry allowed = *found;
            allowed.removed = false;
            return put(entries, deviceId, allowed);
        },
        Save::whenChanged);
}

// Settles the notice. A forgotten entry was kept only for it and becomes a tombstone; another one
// just loses the mark.
void SecureKnownDevicesStore::clearUnlinkNotice(const QString &deviceId)
{
    d->apply(
        d, deviceId,
        [deviceId](Entries &entries) {
            const KnownDeviceEntry *found = entries.find(deviceId);
            if (!found || !found->unlinkOwed)
                return false;
            if (found->forgotten)
                return put(entries, deviceId, KnownDeviceEntry::tombstone());
            KnownDeviceEntry cleared = *found;
            cleared.unlinkOwed = false;
            cleared.unlinkOwedAt = 0;
            return put(entries, deviceId, cleared);
        },
        Save::whenChanged);
}

// Removes a hostToken only while the device is not linked, has no memberToken, is not forgotten
// and owes no running notice, which would have to be sent with that token.
void SecureKnownDevicesStore::dropSpeculativeToken(const QString &deviceId)
{
    const qint64 now = d->nowMs();
    d->apply(
        d, deviceId,
        [deviceId, now](Entries &entries) {
            const KnownDeviceEntry *found = entries.find(deviceId);
            const bool owes = found && found->unlinkOwed && now - found->unlinkOwedAt < noticeLifetimeMs;
            if (!found || !found->hostToken || found->tier == DeviceTier::linked || found->memberToken
                || found->forgotten || owes)
                return false;
            KnownDeviceEntry dropped = *found;
            dropped.hostToken.reset();
            return put(entries, deviceId, dropped);
        },
        Save::whenChanged);
}

// Merges capabilities into a known device and leaves an unknown one alone. Without a kind the
// earlier one stays.
void SecureKnownDevicesStore::note(const QString &deviceId, DeviceCapabilities capabilities,
                                   std::optional<DeviceKind> kind)
{
    const qint64 now = d->nowMs();
    d->apply(
        d, deviceId,
        [deviceId, capabilities, kind, now](Entries &entries) {
            const KnownDeviceEntry *found = entries.find(deviceId);
            if (!found)
                return false;
            KnownDeviceEntry noted = *found;
            if (kind)
                noted.kind = *kind;
            noted.capabilities = noted.capabilities.withAll(capabilities);
            noted.ts = now;
            return put(entries, deviceId, noted);
        },
        Save::whenChanged);
}

void SecureKnownDevicesStore::rememberVoiceInputs(const QString &deviceId, const VoiceInputs &message)
{
    // A message that is not ok leaves the last good list in place.
    if (!message.ok)
        return;
    const qint64 now = d->nowMs();
    d->apply(
        d, deviceId,
        [deviceId, message, now](Entries &entries) {
            const KnownDeviceEntry *found = entries.find(deviceId);
            if (!found || found->removed)
                return false;
            // The time is left out of the comparison, so hearing the same list again writes
            // nothing.
            if (found->mics && found->mics->inputs == message.inputs && found->mics->chosen == message.chosen)
                return false;
            KnownDeviceEntry heard = *found;
            heard.mics = RememberedVoiceInputs{.inputs = message.inputs, .chosen = message.chosen, .at = now};
            return put(entries, deviceId, heard);
        },
        Save::quietlyWhenChanged);
}

// No value clears the pick. The id is not checked against the remembered inputs.
void SecureKnownDevicesStore::setPreferredVoiceInput(const QString &deviceId,
                                                     const std::optional<QString> &inputId)
{
    d->apply(
        d, deviceId,
        [deviceId, inputId](Entries &entries) {
            const KnownDeviceEntry *found = entries.find(deviceId);
            if (!found || found->removed || found->micPick == inputId)
                return false;
            KnownDeviceEntry picked = *found;
            picked.micPick = inputId;
            return put(entries, deviceId, picked);
        },
        Save::quietlyWhenChanged);
}

// The time only moves forward: with 5000 stored, 4000 and 5000 are dropped and 6000 is kept.
void SecureKnownDevicesStore::rememberNoteTime(const QString &deviceId, qint64 issuedAtMs)
{
    d->apply(
        d, deviceId,
        [deviceId, issuedAtMs](Entries &entries) {
            const KnownDeviceEntry *found = entries.find(deviceId);
            if (!found || (found->noteIat && *found->noteIat >= issuedAtMs))
                return false;
            KnownDeviceEntry noted = *found;
            noted.noteIat = issuedAtMs;
            return put(entries, deviceId, noted);
        },
        Save::quietlyWhenChanged);
}

} // namespace kestrovale
