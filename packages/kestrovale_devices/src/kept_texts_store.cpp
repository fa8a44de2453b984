/*
 * Keeps each device's record, texts and drafts in memory and mirrors them to files through a queue
 * of jobs. A change updates the maps, emits changed() and queues a plan; the returned task ends
 * when that job has. Jobs run one at a time in call order, each waiting for the one before. A plan
 * is worked out against the current state when its turn comes, and the file steps then run on a
 * pool thread using copies. Loading is a job as well, and devices changed before it finishes keep
 * their in-memory version. Jobs share ownership of the state, so they can outlive the store.
 */
#include "kestrovale/devices/kept_texts_store.h"

#include "kept_texts_folder.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/ordered_map.h"
#include "kestrovale/engine/detach.h"

#include <QHash>
#include <QSet>
#include <QtConcurrent>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace kestrovale {

using kept_detail::FileStep;
using kept_detail::KeptTextsFolder;
using kept_detail::ReadDevice;

namespace {

using Texts = OrderedMap<LibraryEntry>;
using Drafts = OrderedMap<KeptDraft>;
using Done = std::shared_ptr<InlineOneShot<bool>>;

/// What a device sent beyond the limits in one call.
struct Skipped {
    // Texts over the byte limit; those refused because the device already has its maximum number
    // are counted in beyond.
    qsizetype large = 0;
    qsizetype beyond = 0;
    bool any() const { return large > 0 || beyond > 0; }
};

// Counts the bytes without converting: "a" is 1, "é" 2, "€" 3, and a surrogate pair 4 for its two
// units. A lone surrogate falls to the last branch and counts 3, as long as the replacement
// character in UTF-8.
qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80)
            bytes += 1;
        else if (unit < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(unit) && i + 1 < text.size()
                 && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

bool isTooLarge(const LibraryEntry &entry)
{
    constexpr qsizetype limit = KeptTextsStore::maxTextJsonBytes;
    // One unit is at least one byte and at most three.
    if (entry.json.size() > limit)
        return true;
    // The exact count is made only when the unit count cannot settle it. With a limit of 300, 100
    // units fit for certain and 301 do not; only 101 to 300 need counting.
    return entry.json.size() * 3 > limit && utf8Length(entry.json) > limit;
}

/// The name's first units up to the limit, one fewer when the cut would
/// split a surrogate pair (half a pair cannot be written as UTF-8).
QString cutName(const QString &name)
{
    constexpr qsizetype limit = KeptTextsStore::maxCollectionNameLength;
    if (name.size() <= limit)
        return name;
    // The name is longer than the limit here, so the unit after the cut exists. With a limit of 4
    // and a pair in the fourth and fifth units, 3 units remain.
    const bool splitsPair = QChar::isHighSurrogate(name[limit - 1].unicode());
    return name.left(splitsPair ? limit - 1 : limit);
}

template <typename Value>
QList<Value> valuesOf(const OrderedMap<Value> &map)
{
    QList<Value> values;
    values.reserve(map.size());
    for (const auto &[key, value] : map)
        values.append(value);
    return values;
}

// The content is a function, so that the bytes can be made on the pool thread just before they are
// written. It must own what it uses.
FileStep writing(QString path, std::function<QByteArray()> content)
{
    return FileStep{.kind = FileStep::Kind::write, .path = std::move(path), .content = std::move(content)};
}

FileStep removing(QString path)
{
    return FileStep{.kind = FileStep::Kind::remove, .path = std::move(path), .content = {}};
}

} // namespace

// Everything the store knows, held by shared_ptr so that queued jobs can still finish after the
// store is destroyed.
struct KeptTextsStore::State {
    /// Which file steps a job takes, worked out when its turn comes.
    using Plan = std::function<QList<FileStep>(const State &)>;

    // Null once the store is gone; notify() then emits nothing.
    KeptTextsStore *owner = nullptr;
    KeptTextsFolder folder;
    std::function<void(const QString &)> writeFailed;
    std::shared_ptr<WallClock> wallClock;
    std::function<void(const QString &)> debugLog;

    // Has the same device ids as texts: whatever adds or removes a device in one does so in the
    // other.
    OrderedMap<KeptDevice> devices;
    QHash<QString, Texts> texts;
    // May name devices that have no record, but does not hold an empty map: the last draft takes
    // its device's entry with it.
    OrderedMap<Drafts> drafts;
    /// How devices without a record call themselves; never written.
    QHash<QString, KeptDevice> described;

    /// The end of the last job queued.
    Done queue;
    // Jobs queued with receive set that have not ended yet, waiting ones included.
    int receiving = 0;
    // SendCount objects alive on this store.
    int sending = 0;
    LiveValue<bool> busy{false};

    // Null until load() is first called; after that every load() waits on this one.
    std::shared_ptr<InlineOneShot<Result<void, FileError>>> loadDone;
    bool loaded = false;
    // Devices changed, or erased, while loaded was still false. What the files say about them is
    // older and must not replace what memory holds.
    QSet<QString> changedBeforeLoad;

    State(QString root, std::function<void(const QString &)> failed, KeptTextsStoreSettings settings)
        : folder(settings.files ? settings.files : FileSystem::system(), std::move(root)),
          writeFailed(std::move(failed)),
          wallClock(settings.wallClock ? settings.wallClock : WallClock::system()),
          debugLog(std::move(settings.debugLog)), queue(InlineOneShot<bool>::make())
    {
        // Starts out completed, so the first job, or writesDone() with no job queued, has nothing
        // to wait for.
        queue->complete(true);
    }

    void notify() const
    {
        if (owner)
            Q_EMIT owner->changed();
    }
    // Derived from both counters, so the end of a receiving job does not clear the flag while
    // something is still being sent.
    void updateBusy() { busy.set(receiving + sending > 0); }
    void noteChange(const QString &deviceId)
    {
        if (!loaded)
            changedBeforeLoad.insert(deviceId);
    }
    void report(const QString &deviceId, const Skipped &skipped) const
    {
        if (!skipped.any() || !debugLog)
            return;
        debugLog(
            u"[texts] %1: skipped %2 texts over %3 bytes of JSON and %4 beyond the %5 a device may keep"_s
                .arg(deviceId)
                .arg(skipped.large)
                .arg(maxTextJsonBytes)
                .arg(skipped.beyond)
                .arg(maxTextsPerDevice));
    }

    /// Before a library change: the device gets a record (from its
    /// description when it has one) stamped with the time, and a texts map.
    void touch(const QString &deviceId)
    {
        KeptDevice record;
        if (const KeptDevice *stored = devices.find(deviceId))
            record = *stored;
        else if (const auto found = described.constFind(deviceId); found != described.constEnd())
            record = described.take(deviceId);
        else
            record = KeptDevice{.deviceId = deviceId};
        // Microseconds to whole milliseconds: 1234567 becomes 1234.
        record.syncedAtMs = wallClock->currentUtc().microsecondsSinceEpoch() / 1000;
        devices.insert(deviceId, record);
        if (!texts.contains(deviceId))
            texts.insert(deviceId, Texts());
        noteChange(deviceId);
    }

    /// The record as it is when the job runs: none once the device is erased.
    QList<FileStep> deviceRecordSteps(const QString &deviceId) const
    {
        const KeptDevice *record = devices.find(deviceId);
        if (!record)
            return {};
        // Serialized here and not in the content function, because the pool thread must not read
        // the state.
        const QByteArray bytes = writeKeptDevice(*record);
        return {writing(folder.devicePath(deviceId), [bytes] { return bytes; })};
    }

    void adopt(const QList<ReadDevice> &read)
    {
        for (const ReadDevice &device : read) {
            const QString &id = device.record.deviceId;
            // For a device erased before the load finished, this is what keeps its old files from
            // bringing it back.
            if (changedBeforeLoad.contains(id))
                continue;
            devices.insert(id, device.record);
            texts.insert(id, device.texts);
            if (!device.drafts.isEmpty())
                drafts.insert(id, device.drafts);
        }
    }

    static Done enqueue(const std::shared_ptr<State> &self, std::function<QCoro::Task<void>()> work,
                        bool receive)
    {
        Done done = InlineOneShot<bool>::make();
        // Puts this job's end in the queue and takes the former one to wait for. After A and B are
        // queued, B waits for A, and the next job will wait for B.
        Done previous = std::exchange(self->queue, done);
        if (receive) {
            // Counted when queued and before the coroutine starts, since Finish takes the count
            // back when the job ends.
            ++self->receiving;
            self->updateBusy();
        }
        detach(runInTurn(self, std::move(previous), done, std::move(work), receive), u"kept texts job"_s);
        return done;
    }

    static Done enqueueSteps(const std::shared_ptr<State> &self, Plan plan, bool receive)
    {
        return enqueue(
            self, [self, plan = std::move(plan)] { return runSteps(self, plan); }, receive);
    }

    static QCoro::Task<void> runInTurn(std::shared_ptr<State> self, Done previous, Done done,
                                       std::function<QCoro::Task<void>()> work, bool receive)
    {
        // The next job starts when this one ends, whatever happens in it.
        struct Finish {
            State &state;
            Done done;
            bool receive;
            // Runs on a normal end and on an exception alike; otherwise one failed job would block
            // all later ones. The count goes down before done completes, so a caller resumed by it
            // finds the busy flag up to date.
            ~Finish()
            {
                if (receive) {
                    --state.receiving;
                    state.updateBusy();
                }
                done->complete(true);
            }
        } finish{*self, std::move(done), receive};
        auto waiting = previous->wait();
        co_await waiting;
        // Lets go of the previous job's end, which is no longer needed while this job works.
        previous.reset();
        auto working = work();
        co_await working;
    }

    static QCoro::Task<void> runSteps(std::shared_ptr<State> self, Plan plan)
    {
        // Runs before any thread is involved, so the plan may read the state freely. It sees
        // changes made since it was queued.
        const QList<FileStep> steps = plan(*self);
        if (steps.isEmpty())
            co_return;
        const KeptTextsFolder folder = self->folder;
        const auto running = QtConcurrent::run([folder, steps] { return folder.run(steps); });
        const QList<FileError> failures = co_await running;
        // Failures reach only this callback, one call each. The job still counts as ended, and the
        // task a caller awaits does not tell it about them.
        if (self->writeFailed) {
            for (const FileError &failure : failures)
                self->writeFailed(failure.message());
        }
    }

    static QCoro::Task<void> runLoad(std::shared_ptr<State> self)
    {
        struct Read {
            std::optional<FileError> failure;
            QList<ReadDevice> devices;
        };
        const KeptTextsFolder folder = self->folder;
        // The pool thread gets its own folder object and returns plain values; adopting them
        // happens after the await.
        const auto reading = QtConcurrent::run([folder] {
            auto read = folder.readAll();
            return read ? Read{std::nullopt, std::move(read).value()} : Read{read.error(), {}};
        });
        const Read read = co_await reading;
        self->adopt(read.devices);
        // Set even when reading failed: the list is then empty and the store goes on with what
        // memory holds. From here noteChange() records nothing, so the set can be cleared.
        self->loaded = true;
        self->changedBeforeLoad.clear();
        self->notify();
        const auto done = self->loadDone;
        // Completed last, so whoever awaited load() finds the devices adopted and isLoaded() true.
        done->complete(read.failure ? Result<void, FileError>(*read.failure) : Result<void, FileError>());
    }
};

KeptTextsStore::KeptTextsStore(QString folder, std::function<void(const QString &error)> writeFailed,
                               KeptTextsStoreSettings settings)
    : d(std::make_shared<State>(std::move(folder), std::move(writeFailed), std::move(settings)))
{
    d->owner = this;
}

KeptTextsStore::~KeptTextsStore()
{
    // Jobs still in the queue keep the state alive, and must not emit through a destroyed store.
    d->owner = nullptr;
}

const QString &KeptTextsStore::folder() const
{
    return d->folder.root();
}

QCoro::Task<Result<void, FileError>> KeptTextsStore::load()
{
    // Only the first call queues a read; later calls wait for the same result or get it at once.
    // Loading does not count as receiving, so it leaves the busy flag alone.
    if (!d->loadDone) {
        d->loadDone = InlineOneShot<Result<void, FileError>>::make();
        State::enqueue(
            d, [state = d] { return State::runLoad(state); }, false);
    }
    auto waiting = d->loadDone->wait();
    co_return co_await waiting;
}

bool KeptTextsStore::isLoaded() const
{
    return d->loaded;
}

QList<KeptLibrary> KeptTextsStore::libraries() const
{
    QList<KeptLibrary> listed;
    listed.reserve(d->devices.size());
    for (const auto &[id, record] : d->devices)
        listed.append(KeptLibrary{.device = record, .entries = valuesOf(d->texts.value(id))});
    return listed;
}

std::optional<KeptLibrary> KeptTextsStore::libraryOf(const QString &deviceId) const
{
    const KeptDevice *record = d->devices.find(deviceId);
    if (!record)
        return std::nullopt;
    return KeptLibrary{.device = *record, .entries = valuesOf(d->texts.value(deviceId))};
}

QStringList KeptTextsStore::keptDeviceIds() const
{
    QStringList ids = d->devices.keys();
    for (const auto &[id, drafts] : d->drafts) {
        // A device with both a record and drafts is already listed, so only those with nothing but
        // drafts are added.
        if (!d->devices.contains(id))
            ids.append(id);
    }
    return ids;
}

std::optional<LibraryEntry> KeptTextsStore::textOf(const QString &deviceId, const QString &scriptId) const
{
    const auto texts = d->texts.constFind(deviceId);
    if (texts == d->texts.constEnd())
        return std::nullopt;
    const LibraryEntry *entry = texts->find(scriptId);
    return entry ? std::optional(*entry) : std::nullopt;
}

QCoro::Task<void> KeptTextsStore::applySnapshot(QString deviceId, QList<LibraryEntry> entries)
{
    // The id becomes a folder name, so an unsafe one ends the call before memory or files change.
    if (!isSafeFileName(deviceId))
        co_return;
    Texts incoming;
    Skipped skipped;
    for (const LibraryEntry &entry : entries) {
        if (!isSafeFileName(entry.id))
            continue;
        if (isTooLarge(entry)) {
            ++skipped.large;
        } else if (!incoming.contains(entry.id) && incoming.size() >= maxTextsPerDevice) {
            ++skipped.beyond;
        } else {
            incoming.insert(entry.id, entry);
        }
    }
    d->report(deviceId, skipped);
    d->touch(deviceId);
    // The old texts are copied before the map is replaced, to work out what to delete and what to
    // write.
    const Texts stored = d->texts.value(deviceId);
    QStringList gone;
    for (const auto &[id, entry] : stored) {
        // A stored text that the new snapshot skipped for its size or the count limit is gone as
        // well.
        if (!incoming.contains(id))
            gone.append(id);
    }
    QList<LibraryEntry> changed;
    for (const auto &[id, entry] : incoming) {
        const LibraryEntry *before = stored.find(id);
        // Texts equal to the stored ones are not written again.
        if (!before || !(*before == entry))
            changed.append(entry);
    }
    d->texts.insert(deviceId, incoming);
    d->notify();
    const Done done = State::enqueueSteps(
        d,
        [deviceId, gone, changed](const State &state) {
            // If the device was erased after this was queued, no record is written here, and the
            // erase job further back removes the texts written below.
            QList<FileStep> steps = state.deviceRecordSteps(deviceId);
            for (const QString &id : gone)
                steps.append(removing(state.folder.textPath(deviceId, id)));
            for (const LibraryEntry &entry : changed)
                steps.append(writing(state.folder.textPath(deviceId, entry.id),
                                     [entry] { return writeKeptText(entry); }));
            return steps;
        },
        true);
    auto waiting = done->wait();
    co_await waiting;
}

QCoro::Task<void> KeptTextsStore::applyChanged(QString deviceId, LibraryEntry entry)
{
    if (!isSafeFileName(deviceId) || !isSafeFileName(entry.id))
        co_return;
    const auto texts = d->texts.constFind(deviceId);
    const LibraryEntry *stored = texts == d->texts.constEnd() ? nullptr : texts->find(entry.id);
    // Only a higher revision counts: with 5 stored, 4 and 5 are ignored and 6 is taken.
    if (stored && stored->rev >= entry.rev)
        co_return;
    // At the count limit an existing text can still be updated; only a new one is refused. A
    // refused update leaves the stored version as it was.
    if (isTooLarge(entry)
        || (!stored && texts != d->texts.constEnd() && texts->size() >= maxTextsPerDevice)) {
        d->report(deviceId, isTooLarge(entry) ? Skipped{.large = 1} : Skipped{.beyond = 1});
        co_return;
    }
    // May insert into the texts hash, so the iterator and the stored pointer from above must not
    // be used after this.
    d->touch(deviceId);
    d->texts[deviceId].insert(entry.id, entry);
    d->notify();
    const Done done = State::enqueueSteps(
        d,
        [deviceId, entry](const State &state) {
            QList<FileStep> steps = state.deviceRecordSteps(deviceId);
            steps.append(writing(state.folder.textPath(deviceId, entry.id),
                                 [entry] { return writeKeptText(entry); }));
            return steps;
        },
        true);
    auto waiting = done->wait();
    co_await waiting;
}

QCoro::Task<void> KeptTextsStore::applyRemoved(QString deviceId, QString scriptId)
{
    if (!isSafeFileName(deviceId) || !isSafeFileName(scriptId))
        co_return;
    const auto texts = d->texts.find(deviceId);
    // Removes the text from the map in place. An unknown device or text ends the call with no new
    // time stamp and no job.
    if (texts == d->texts.end() || !texts->remove(scriptId))
        co_return;
    d->touch(deviceId);
    d->notify();
    const Done done = State::enqueueSteps(
        d,
        [deviceId, scriptId](const State &state) {
            QList<FileStep> steps = state.deviceRecordSteps(deviceId);
            steps.append(removing(state.folder.textPath(deviceId, scriptId)));
            return steps;
        },
        true);
    auto waiting = done->wait();
    co_await waiting;
}

QCoro::Task<void> KeptTextsStore::applyCollections(QString deviceId, QList<CollectionEntry> collections)
{
    if (!isSafeFileName(deviceId))
        co_return;
    // Keeps the first collections in the order sent.
    QList<CollectionEntry> kept = collections.mid(0, maxCollections);
    for (CollectionEntry &collection : kept)
        collection.name = cutName(collection.name);
    d->touch(deviceId);
    // touch() has just made sure there is a record, so the pointer is not null.
    KeptDevice record = *d->devices.find(deviceId);
    record.collections = std::move(kept);
    d->devices.insert(deviceId, record);
    d->notify();
    const Done done = State::enqueueSteps(
        d, [deviceId](const State &state) { return state.deviceRecordSteps(deviceId); }, true);
    auto waiting = done->wait();
    co_await waiting;
}

void KeptTextsStore::describe(const QString &deviceId, DeviceKind kind, const QString &name)
{
    if (!isSafeFileName(deviceId))
        return;
    const auto describedAs = [&](KeptDevice record) {
        record.name = name;
        // The name is always taken over, but an unknown kind does not overwrite one known from
        // before.
        if (kind != DeviceKind::unknown)
            record.kind = kind;
        return record;
    };
    if (const KeptDevice *stored = d->devices.find(deviceId)) {
        const KeptDevice updated = describedAs(*stored);
        // A description that changes nothing causes neither a write nor a signal.
        if (updated == *stored)
            return;
        d->devices.insert(deviceId, updated);
        d->noteChange(deviceId);
        // The time of the last sync stays as it is, since a description is no library change, and
        // the busy flag is not raised.
        State::enqueueSteps(
            d, [deviceId](const State &state) { return state.deviceRecordSteps(deviceId); }, false);
        d->notify();
        return;
    }
    // Without a record this stays in memory only, until touch() turns it into one at the first
    // library change.
    d->described.insert(deviceId,
                        describedAs(d->described.value(deviceId, KeptDevice{.deviceId = deviceId})));
}

QList<KeptDraft> KeptTextsStore::draftsOf(const QString &deviceId) const
{
    const Drafts *drafts = d->drafts.find(deviceId);
    return drafts ? valuesOf(*drafts) : QList<KeptDraft>();
}

std::optional<KeptDraft> KeptTextsStore::draftOf(const QString &deviceId, const QString &scriptId) const
{
    const Drafts *drafts = d->drafts.find(deviceId);
    return drafts ? drafts->value(scriptId) : std::nullopt;
}

QCoro::Task<void> KeptTextsStore::saveDraft(QString deviceId, KeptDraft draft)
{
    if (!isSafeFileName(deviceId) || !isSafeFileName(draft.scriptId))
        co_return;
    Drafts drafts = d->drafts.value(deviceId).value_or(Drafts());
    KeptDraft kept = draft;
    // A later save replaces only the JSON and the time. If the first save had baseRev 3 and this
    // one says 5, the stored draft keeps 3, the revision the edits began from.
    if (const KeptDraft *earlier = drafts.find(draft.scriptId)) {
        kept = *earlier;
        kept.json = draft.json;
        kept.atMs = draft.atMs;
    }
    drafts.insert(kept.scriptId, kept);
    d->drafts.insert(deviceId, drafts);
    d->noteChange(deviceId);
    d->notify();
    const Done done = State::enqueueSteps(
        d,
        [deviceId, kept](const State &state) {
            // Writes the draft as captured at the call. Saves run in call order, so the file ends
            // up with the last one.
            return QList<FileStep>{writing(state.folder.draftPath(deviceId, kept.scriptId),
                                           [kept] { return writeKeptDraft(kept); })};
        },
        false);
    auto waiting = done->wait();
    co_await waiting;
}

QCoro::Task<void> KeptTextsStore::clearDraft(QString deviceId, QString scriptId)
{
    std::optional<Drafts> drafts = d->drafts.value(deviceId);
    if (!drafts || !drafts->remove(scriptId))
        co_return;
    // An empty map left behind would make keptDeviceIds() list a device that has no drafts.
    if (drafts->isEmpty())
        d->drafts.remove(deviceId);
    else
        d->drafts.insert(deviceId, *drafts);
    d->noteChange(deviceId);
    d->notify();
    if (!isSafeFileName(deviceId) || !isSafeFileName(scriptId))
        co_return;
    const Done done = State::enqueueSteps(
        d,
        [deviceId, scriptId](const State &state) {
            return QList<FileStep>{removing(state.folder.draftPath(deviceId, scriptId))};
        },
        false);
    auto waiting = done->wait();
    co_await waiting;
}

QCoro::Task<void> KeptTextsStore::erase(QString deviceId)
{
    d->described.remove(deviceId);
    d->texts.remove(deviceId);
    const bool hadRecord = d->devices.remove(deviceId);
    const bool hadDrafts = d->drafts.remove(deviceId);
    // Noted even if nothing was in memory, because a load still under way may be about to deliver
    // this device.
    d->noteChange(deviceId);
    if (hadRecord || hadDrafts)
        d->notify();
    if (!isSafeFileName(deviceId))
        co_return;
    const Done done = State::enqueueSteps(
        d,
        [deviceId](const State &state) {
            // Queued whether or not memory knew the device, as its folder may exist without having
            // been read. It runs after all earlier writes, so none of them can recreate files
            // behind it.
            return QList<FileStep>{FileStep{.kind = FileStep::Kind::removeTree,
                                            .path = state.folder.deviceFolder(deviceId),
                                            .content = {}}};
        },
        false);
    auto waiting = done->wait();
    co_await waiting;
}

QCoro::Task<void> KeptTextsStore::writesDone()
{
    // Each job waits for the one before, so the end of the last covers all queued so far. Jobs
    // queued after this call are not waited for.
    const Done last = d->queue;
    auto waiting = last->wait();
    co_await waiting;
}

bool KeptTextsStore::isBusy() const
{
    return d->busy.value();
}

ScopedConnection KeptTextsStore::observeBusy(std::function<void()> listener)
{
    return d->busy.observe(std::move(listener));
}

// Counts one send for as long as the object lives. A null store counts nothing; any other must
// outlive the object, which keeps a plain pointer.
KeptTextsStore::SendCount::SendCount(KeptTextsStore *store) : m_store(store)
{
    if (m_store)
        m_store->countSend(1);
}

KeptTextsStore::SendCount::~SendCount()
{
    if (m_store)
        m_store->countSend(-1);
}

// Takes 1 or -1 from SendCount, in pairs, so the count returns to zero and the busy flag can
// clear.
void KeptTextsStore::countSend(int step)
{
    d->sending += step;
    d->updateBusy();
}

} // namespace kestrovale
