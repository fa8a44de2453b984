/*
 * Supplies the two functions the crash gate is made with, one that builds the reporter and one
 * that clears up after a withdrawal. Both get the crash folder from the same helper, so what the
 * reporter writes there is what a withdrawal erases. They keep copies of their arguments and can
 * run any number of times.
 */
#include "kestrovale/desktop_crash/desktop_crash_setup.h"

#include "kestrovale/crash/native_crash_capture.h"
#include "kestrovale/crash/sentry_crash_reporter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<QString> desktopRelease()
{
    // Trimmed first, so a version of blanks alone counts as none.
    const QString version = QCoreApplication::applicationVersion().trimmed();
    return version.isEmpty() ? std::nullopt : std::optional(version);
}

QStringList desktopCrashDirectories(const QString &cacheFolder)
{
    return {nativeCrashFolder(cacheFolder)};
}

DesktopCrashGate::Build desktopCrashBuild(
    std::optional<QString> cacheFolder, std::shared_ptr<CrashThrottle> throttle,
    std::optional<QString> release,
    std::function<std::unique_ptr<MinimalCrashSender>(const std::optional<QString> &release)> makeSender)
{
    return [cacheFolder, throttle, release, makeSender]() -> QCoro::Task<std::shared_ptr<CrashReporter>> {
        // Without a cache folder the gate still gets a reporter, the null one, so its install runs
        // as usual and reports stay off.
        if (!cacheFolder)
            co_return NullCrashReporter::shared();
        co_return std::make_shared<SentryCrashReporter>(
            SentryCrashSettings{.release = release,
                                .tags = {{u"app"_s, u"desktop"_s}},
                                .throttle = throttle,
                                .cacheDirectories = desktopCrashDirectories(*cacheFolder),
                                .nativeDatabasePath = nativeCrashFolder(*cacheFolder),
                                .ownModules = {QFileInfo(QCoreApplication::applicationFilePath()).fileName()},
                                .device = linuxCrashDevice(QSysInfo::productVersion()),
                                .makeSender = makeSender});
    };
}

DesktopCrashGate::Withdrawn desktopCrashWithdrawal(std::shared_ptr<DesktopCrashConsent> consent,
                                                   std::shared_ptr<CrashThrottle> throttle,
                                                   std::optional<QString> cacheFolder)
{
    return [consent, throttle, cacheFolder]() -> QCoro::Task<void> {
        // Compares an optional with false, so only a stored no matches. With no stored answer the
        // throttle keeps its claims, and a failure already claimed is not reported afresh.
        if (consent->storedAnswer() == false) {
            const auto clearing = throttle->clear();
            co_await clearing;
        }
        // Runs for a missing answer too: the files go on every withdrawal, the claims only on a
        // refusal.
        if (cacheFolder) {
            const auto erasing = SentryCrashReporter::eraseStoredState(desktopCrashDirectories(*cacheFolder));
            co_await erasing;
        }
    };
}

} // namespace kestrovale
