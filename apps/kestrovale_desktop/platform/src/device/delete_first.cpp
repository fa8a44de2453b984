#include "kestrovale/platform/device/delete_first.h"

#include "kestrovale/core/support_folders.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace kestrovale {

bool shouldDeleteFirst(bool resident, std::optional<qint64> freeBytes, qint64 neededBytes)
{
    if (resident)
        return false;
    return !freeBytes || *freeBytes < neededBytes + kDeleteFirstMarginBytes;
}

QCoro::Task<bool> desktopShouldDeleteFirst(SpeechModelSpec spec, const SpeechModelManager &manager,
                                           QString folder, EngineScope &scope, FreeDiskBytes freeBytes)
{
    const std::shared_ptr<ResidentModelHost> host = scope.residentModelHost();
    if (host && host->hasActiveResident(spec.id))
        co_return false;
    const qint64 needed = manager.effectiveSpec(spec).totalByteCount();
    if (!freeBytes)
        freeBytes = desktopFreeDiskBytes;
    const auto measuring = QtConcurrent::run([folder, freeBytes] { return freeBytes(folder); });
    const std::optional<qint64> free = co_await measuring;
    co_return shouldDeleteFirst(false, free, needed);
}

} // namespace kestrovale
