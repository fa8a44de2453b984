#pragma once

#include "kestrovale/desktop_engine/app_engine.h"

#include <QString>

#include <QCoroTask>

namespace kestrovale {

/// The app's questions to the host on "kestrovale/device". Every failure,
/// a missing handler included, answers the neutral value.
class DeviceChannel
{
public:
    static constexpr QStringView channelName = u"kestrovale/device";

    /// The host runs with a package identity (a store or other packaged
    /// install); false on any failure.
    static QCoro::Task<bool> isPackaged(AppEngine &engine);
    /// Asks the store to show its rate-and-review dialog; false on any failure.
    static QCoro::Task<bool> requestReview(AppEngine &engine);
    /// The device's name as the host gives it, trimmed, else `hostnameDeviceName`.
    static QCoro::Task<QString> name(AppEngine &engine);
    /// Asks the host to keep the file out of backups ("excludeFromBackup"
    /// with {"path": ...}). A host without the method is fine; any other
    /// failure is written to the debug log with `logPrefix` before it.
    static QCoro::Task<void> excludeFromBackup(AppEngine &engine, QString path, QString logPrefix);
};

} // namespace kestrovale
