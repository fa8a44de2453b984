#pragma once

#include "kestrovale/connectivity/identity_settle.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/result.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/secret_store.h"

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

/// Where this computer's identity lives, as the reset touches it.
struct DeskIdentityKeys {
    /// This device's identity record (JSON with its "id"), in the preferences.
    static constexpr QStringView identityRecord = u"connectivity.identity.v1";
    /// The known devices, in the secure storage.
    static constexpr QStringView knownDevices = u"connectivity.knownDevices.v1";
    /// The usage-measurement state, below the support folder.
    static constexpr QStringView analyticsState = u"/analytics/state.json";
};

/// The stored device id: the non-empty "id" text of the identity record;
/// none for anything else (absent, not JSON, not an object, no id).
std::optional<QString> deskStoredDeviceId(const PreferenceStore &preferences);

/// Makes this computer a new device, each step awaited: a new presence key,
/// the identity record removed (the next load makes a new id), the known
/// devices deleted from the secure storage (a failure there is ignored) and
/// the usage-measurement state erased when the support folder is known.
QCoro::Task<Result<void, QString>> deskCopyPath(
    PreferenceStore preferences, std::optional<QString> oldDeviceId, std::shared_ptr<SecretStore> secrets,
    std::optional<QString> supportFolder, std::shared_ptr<FileSystem> files = FileSystem::system());

/// At start-up, before anything reads the identity: resumes an interrupted
/// reset or runs the one the user asked for ("Make this a new device"), then
/// makes sure a presence key is stored. Secrets go to `secrets`, by default
/// the login keyring.
QCoro::Task<Result<IdentityOutcome, QString>> settleDeskIdentity(
    PreferenceStore preferences, std::optional<QString> supportFolder,
    std::shared_ptr<SecretStore> secrets = nullptr, std::shared_ptr<FileSystem> files = FileSystem::system());

} // namespace kestrovale
