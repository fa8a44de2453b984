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
                                           QString folder, EngineScope &scope)
{
    const std::shared_ptr<ResidentModelHost> host = scope.residentModelHost();
    if (host && host->hasActiveResident(spec.id))
        co_return false;
    const qint64 needed = manager.effectiveSpec(spec).totalByteCount();
    const auto measuring = QtConcurrent::run([folder] { return desktopFreeDiskBytes(folder); });
    const std::optional<qint64> freeBytes = co_await measuring;
    co_return shouldDeleteFirst(false, freeBytes, needed);
}

} // namespace kestrovale
