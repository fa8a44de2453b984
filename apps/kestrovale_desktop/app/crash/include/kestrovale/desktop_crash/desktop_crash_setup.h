#pragma once

#include "kestrovale/analytics/read_end_notes.h"
#include "kestrovale/crash/crash_throttle.h"
#include "kestrovale/crash/minimal_crash_sender.h"
#include "kestrovale/desktop_crash/desktop_crash_gate.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The preference that holds the crash-report answer.
inline constexpr QStringView desktopCrashAnswerKey = u"desk.privacy.crashReports";

/// The installed app's version and build number ("1.4.0+812"); none when
/// the app carries no version.
std::optional<QString> desktopRelease();

/// What the main engine's crash reporter keeps on disk: the native crash
/// notes' folder of the cache folder.
QStringList desktopCrashDirectories(const QString &cacheFolder);

/// Makes the main engine's reporter: the null one without a cache folder,
/// else a `SentryCrashReporter` tagged {"app": "desktop"} that sends the
/// native crash notes of earlier runs at its start. `makeSender` makes its
/// envelopes' sender (the build's DSN when not given).
DesktopCrashGate::Build desktopCrashBuild(
    std::optional<QString> cacheFolder, std::shared_ptr<CrashThrottle> throttle,
    std::optional<QString> release,
    std::function<std::unique_ptr<MinimalCrashSender>(const std::optional<QString> &release)> makeSender
    = {});

/// After each withdrawal: clears the throttle when the answer is exactly a
/// refusal (no answer keeps it), then erases the reporter's folders.
DesktopCrashGate::Withdrawn desktopCrashWithdrawal(std::shared_ptr<DesktopCrashConsent> consent,
                                                   std::shared_ptr<CrashThrottle> throttle,
                                                   std::optional<QString> cacheFolder);

} // namespace kestrovale
