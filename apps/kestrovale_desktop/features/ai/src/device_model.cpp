#include "kestrovale/desktop_ai/device_model.h"

#include "kestrovale/core/support_folders.h"
#include "kestrovale/speech/speech_model_catalog.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <cmath>

namespace kestrovale {

using namespace Qt::Literals::StringLiterals;

QString nameOf(DevicePlatform platform)
{
    switch (platform) {
    case DevicePlatform::windows:
        return u"DevicePlatform.windows"_s;
    case DevicePlatform::linux:
        return u"DevicePlatform.linux"_s;
    }
    return {};
}

QString nameOf(DeviceModelRefusal refusal)
{
    switch (refusal) {
    case DeviceModelRefusal::memory:
        return u"DeviceModelRefusal.memory"_s;
    case DeviceModelRefusal::storage:
        return u"DeviceModelRefusal.storage"_s;
    }
    return {};
}

std::optional<DeviceModelRefusal> DeviceModelRules::refusal(const DeviceFacts &facts, bool, qint64)
{
    if (!facts.memoryMb || *facts.memoryMb >= minimumMemoryMb)
        return std::nullopt;
    return DeviceModelRefusal::memory;
}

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

struct DeviceModel::Private {
    SpeechModelSpec pack;
    std::function<QCoro::Task<void>()> beforeRemove;
    std::function<QCoro::Task<DeviceFacts>()> readFacts;
    std::shared_ptr<SpeechModelStore> store;
    DeviceFreeBytes freeBytes;
    std::unique_ptr<SpeechModelManager> manager;
    std::optional<DeviceModelRefusal> refusal;
    bool judged = false;
    ScopedConnection managerChanges;

    /// The bytes of the pack not on disk yet: a partial download counts,
    /// an installed pack needs none.
    qint64 missingBytes() const
    {
        const qint64 total = pack.totalByteCount();
        const ModelState state = manager->stateOf(pack);
        if (std::holds_alternative<ModelInstalled>(state))
            return 0;
        const auto *partial = std::get_if<ModelNotInstalled>(&state);
        if (!partial || !partial->partialFraction)
            return total;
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
    d->store = store;
    d->freeBytes = settings.freeBytes ? std::move(settings.freeBytes) : DeviceFreeBytes(desktopFreeDiskBytes);
    d->manager = std::make_unique<SpeechModelManager>(QList<SpeechModelSpec>{d->pack}, std::move(store),
                                                      std::move(settings.manager));
    d->managerChanges = connect(d->manager.get(), &SpeechModelManager::changes, this, &Observable::changed);
}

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
    return installed() && d->refusal != DeviceModelRefusal::memory;
}

std::optional<QString> DeviceModel::path() const
{
    if (!ready())
        return std::nullopt;
    return d->manager->pathOf(d->pack.files().first().name, d->pack);
}

std::optional<DeviceModelRefusal> DeviceModel::refusal() const
{
    return d->refusal;
}

bool DeviceModel::judged() const
{
    return d->judged;
}

QCoro::Task<void> DeviceModel::refresh()
{
    const DeviceFacts facts = co_await d->readFacts();
    const std::optional<DeviceModelRefusal> verdict = DeviceModelRules::refusal(facts, installed(),
                                                                                d->pack.totalByteCount());
    const bool notify = verdict != d->refusal || !d->judged;
    d->refusal = verdict;
    d->judged = true;
    if (notify)
        Q_EMIT changed();
}

QCoro::Task<void> DeviceModel::download()
{
    co_await refresh();
    if (d->refusal)
        co_return;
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
    d->manager->pause(d->pack);
}

QCoro::Task<void> DeviceModel::remove()
{
    co_await d->beforeRemove();
    co_await d->manager->remove(d->pack);
    co_await refresh();
}

} // namespace kestrovale
