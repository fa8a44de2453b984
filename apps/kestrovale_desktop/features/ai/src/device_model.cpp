/*
 * Judges whether the on-device model can be used on this computer, and drives its download and
 * removal. refresh() reads the computer's facts, sets or clears the refusal and has a hand-placed
 * file probed; ready() and path() then answer from that stored result and from the file as it is
 * on disk now. download() and remove() both go through refresh(), while the transfer and the
 * deletion themselves are left to the manager. Whatever changes in the manager is passed on as a
 * change of the model.
 */
#include "kestrovale/desktop_ai/device_model.h"

#include "kestrovale/core/support_folders.h"
#include "kestrovale/speech/speech_model_catalog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <cmath>

namespace kestrovale {

using namespace Qt::Literals::StringLiterals;

// Only a known amount below the minimum refuses: memory that could not be read passes, and so does
// exactly the minimum.
std::optional<DeviceModelRefusal> DeviceModelRules::refusal(const DeviceFacts &facts, bool, qint64)
{
    if (!facts.memoryMb || *facts.memoryMb >= minimumMemoryMb)
        return std::nullopt;
    return DeviceModelRefusal::memory;
}

// An unknown amount of free space passes. The margin is asked for on top of the missing bytes,
// even when none are missing.
std::optional<DeviceModelRefusal> DeviceModelRules::storageRefusal(std::optional<qint64> freeBytes,
                                                                   qint64 missingBytes)
{
    if (!freeBytes || *freeBytes >= missingBytes + storageMarginBytes)
        return std::nullopt;
    return DeviceModelRefusal::storage;
}

const SpeechModelSpec &DeviceModel::spec()
{
    return SpeechModelCatalog::languageModelEntry();
}

namespace {

/// A file as it was probed: another size or date is another file.
struct ProbedFile {
    QString path;
    qint64 bytes = 0;
    QDateTime modified;
    ModelProbeVerdict verdict = ModelProbeVerdict::refused;

    bool sameFileAs(const QFileInfo &file) const
    {
        // Compares only what the file system reports, so asking again costs no read of a very
        // large file.
        return path == file.filePath() && bytes == file.size() && modified == file.lastModified();
    }
};

// A placeholder in the catalog counts as no digest at all.
bool digestVouchesFor(const RemoteModelFile &file)
{
    return file.sha256 && !SpeechModelCatalog::isPlaceholderDigest(*file.sha256);
}

} // namespace

struct DeviceModel::Private {
    SpeechModelSpec pack;
    std::function<QCoro::Task<void>()> beforeRemove;
    std::function<QCoro::Task<DeviceFacts>()> readFacts;
    std::shared_ptr<SpeechModelStore> store;
    DeviceFreeBytes freeBytes;
    ModelFileCheck probe;
    std::unique_ptr<SpeechModelManager> manager;
    // Kept in memory only, so a hand-placed file has to be probed again after a restart.
    std::optional<ProbedFile> probed;
    // refresh() stores its verdict on memory here and so also clears a storage refusal left by an
    // earlier download().
    std::optional<DeviceModelRefusal> refusal;
    bool judged = false;
    // Declared after the manager and therefore destroyed before it.
    ScopedConnection managerChanges;

    // The pack must list at least one file; the first is the one that is probed and loaded.
    QString filePath() const { return manager->pathOf(pack.files().first().name, pack); }

    /// An installed file that neither the store's check of a bundled pack
    /// nor a pinned digest vouches for: placed by hand.
    bool handPlaced() const
    {
        if (!manager->isInstalled(pack))
            return false;
        // A check still running counts as not verified, which is why probeHandPlaced() waits for
        // it first.
        if (manager->trustOf(pack) != PackTrust::verified)
            return true;
        const auto release = manager->installedRelease(pack);
        // One file without a real digest is enough to treat the whole pack as placed by hand.
        return !release || !std::all_of(release->files.begin(), release->files.end(), digestVouchesFor);
    }

    bool vouched() const
    {
        // Also true when nothing is installed, so ready() has to ask installed() as well.
        if (!handPlaced())
            return true;
        // If the file is replaced after its probe, the old verdict no longer counts and path() is
        // empty until refresh() has probed the new one.
        return probed && probed->verdict == ModelProbeVerdict::opened
            && probed->sameFileAs(QFileInfo(filePath()));
    }

    /// Probes a hand-placed file unless this very file was probed; true
    /// when the outcome is new.
    QCoro::Task<bool> probeHandPlaced()
    {
        // Without this wait a bundled pack still being checked would look hand-placed and be
        // probed for nothing.
        if (manager->isInstalled(pack) && manager->trustOf(pack) == PackTrust::checking)
            co_await store->verifyBundled(pack);
        if (!handPlaced())
            co_return false;
        const QFileInfo file(filePath());
        if (probed && probed->sameFileAs(file))
            co_return false;
        const QString path = file.filePath();
        const ModelProbeVerdict verdict = co_await probe(path);
        const bool changed = !probed || probed->verdict != verdict;
        // Stored even when the verdict is the same, because vouched() compares the size and date
        // of the new file.
        probed = ProbedFile{path, file.size(), file.lastModified(), verdict};
        co_return changed;
    }

    /// The bytes of the pack not on disk yet: a partial download counts,
    /// an installed pack needs none.
    qint64 missingBytes() const
    {
        const qint64 total = pack.totalByteCount();
        const ModelState state = manager->stateOf(pack);
        if (std::holds_alternative<ModelInstalled>(state))
            return 0;
        const auto *partial = std::get_if<ModelNotInstalled>(&state);
        // With no known fraction, or with a transfer under way, the whole pack counts as missing.
        if (!partial || !partial->partialFraction)
            return total;
        // With a total of 20971520 bytes and a fraction of 0.25, 5242880 are on disk and 15728640
        // are missing. The clamp keeps the result between zero and the total.
        const double onDisk = std::clamp(*partial->partialFraction, 0.0, 1.0) * double(total);
        return total - std::llround(onDisk);
    }
};

DeviceModel::DeviceModel(std::function<QCoro::Task<void>()> beforeRemove,
                         std::function<QCoro::Task<DeviceFacts>()> readFacts,
                         std::shared_ptr<SpeechModelStore> store, DeviceModelSettings settings)
    : d(std::make_unique<Private>())
{
    d->pack = settings.pack.value_or(spec());
    d->beforeRemove = std::move(beforeRemove);
    d->readFacts = std::move(readFacts);
    // Copied, because the parameter itself is moved into the manager below.
    d->store = store;
    d->freeBytes = settings.freeBytes ? std::move(settings.freeBytes) : DeviceFreeBytes(desktopFreeDiskBytes);
    d->probe = settings.probe ? std::move(settings.probe) : [](QString path) {
        return probeModelFileInChildProcess(std::move(path), ModelFileProbe::besideTheProgram());
    };
    d->manager = std::make_unique<SpeechModelManager>(QList<SpeechModelSpec>{d->pack}, std::move(store),
                                                      std::move(settings.manager));
    d->managerChanges = connect(d->manager.get(), &SpeechModelManager::changes, this, &Observable::changed);
}

// Defined here, where Private is complete, as its unique_ptr needs for the deletion.
DeviceModel::~DeviceModel() = default;

const SpeechModelSpec &DeviceModel::pack() const
{
    return d->pack;
}

ModelState DeviceModel::state() const
{
    return d->manager->stateOf(d->pack);
}

bool DeviceModel::installed() const
{
    return std::holds_alternative<ModelInstalled>(state());
}

bool DeviceModel::ready() const
{
    // A storage refusal does not count here: it concerns room for a download, not a file already
    // installed.
    return installed() && d->refusal != DeviceModelRefusal::memory && d->vouched();
}

std::optional<QString> DeviceModel::path() const
{
    if (!ready())
        return std::nullopt;
    return d->filePath();
}

std::optional<DeviceModelRefusal> DeviceModel::refusal() const
{
    return d->refusal;
}

bool DeviceModel::judged() const
{
    return d->judged;
}

std::optional<ModelProbeVerdict> DeviceModel::probeVerdict() const
{
    // None for a file that needs no probe, and none once the file differs from the one probed.
    if (!d->probed || !d->handPlaced() || !d->probed->sameFileAs(QFileInfo(d->filePath())))
        return std::nullopt;
    return d->probed->verdict;
}

QCoro::Task<void> DeviceModel::refresh()
{
    const DeviceFacts facts = co_await d->readFacts();
    const std::optional<DeviceModelRefusal> verdict = DeviceModelRules::refusal(facts, installed(),
                                                                                d->pack.totalByteCount());
    // A refused computer never loads the file, so it is not probed either.
    bool probedAnew = false;
    if (verdict != DeviceModelRefusal::memory)
        probedAnew = co_await d->probeHandPlaced();
    // The first judgement notifies even when nothing is refused, so that those waiting for
    // judged() hear of it.
    const bool notify = verdict != d->refusal || !d->judged || probedAnew;
    d->refusal = verdict;
    d->judged = true;
    if (notify)
        Q_EMIT changed();
}

QCoro::Task<void> DeviceModel::download()
{
    // Clears an old storage refusal, so a user who has made room can try again; a refusal that
    // remains is about memory.
    co_await refresh();
    if (d->refusal)
        co_return;
    // The folder and the measuring function are copied into the worker, so the pool thread touches
    // nothing of this object.
    const QString folder = d->store->directoryFor(d->pack);
    // Named, not a temporary of the co_await: g++ 12 destroys such a
    // temporary twice.
    const auto measuring = QtConcurrent::run([measure = d->freeBytes, folder] { return measure(folder); });
    const std::optional<qint64> free = co_await measuring;
    if (const auto shortOfRoom = DeviceModelRules::storageRefusal(free, d->missingBytes())) {
        d->refusal = shortOfRoom;
        Q_EMIT changed();
        co_return;
    }
    co_await d->manager->download(d->pack);
}

void DeviceModel::cancel()
{
    // Pausing keeps the part already fetched, which missingBytes() takes off at the next download.
    d->manager->pause(d->pack);
}

QCoro::Task<void> DeviceModel::remove()
{
    // The order matters: the engine lets go of the file before the manager deletes it, and the
    // judgement comes last, on what is then on disk.
    co_await d->beforeRemove();
    co_await d->manager->remove(d->pack);
    co_await refresh();
}

} // namespace kestrovale
