#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/secret_store.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// This device as others know it.
struct DeviceIdentity {
    QString id;
    QString name;
    friend bool operator==(const DeviceIdentity &, const DeviceIdentity &) = default;
};

/// Where the identity record is kept: one text.
class DeviceIdentityKeyStore
{
public:
    virtual ~DeviceIdentityKeyStore() = default;
    virtual std::optional<QString> read() const = 0;
    virtual QCoro::Task<Result<void, QString>> write(QString text) = 0;
};

/// This device's identity: an id made once and kept, and the name it goes
/// by. The record is a JSON object with "id" and "name"; a record that does
/// not hold an id is replaced by a new identity.
class StandInDeviceIdentityStore
{
public:
    static constexpr QStringView serviceKey = u"DeviceIdentityStore";
    static constexpr QStringView recordKey = u"connectivity.identity.v1";

    explicit StandInDeviceIdentityStore(std::shared_ptr<DeviceIdentityKeyStore> keys);

    /// Reads the record, or makes and stores a new one (awaited). A stored
    /// name that is empty or one of the automatic names follows the default
    /// name, so a renamed computer is not stuck with its old host name.
    QCoro::Task<Result<DeviceIdentity, QString>> load(QString defaultName, QStringList automaticNames);

    bool loaded() const { return m_identity.has_value(); }
    /// Throws `std::logic_error` before `load`: reading it earlier is a
    /// start-up programming error.
    const DeviceIdentity &identity() const;

private:
    std::shared_ptr<DeviceIdentityKeyStore> m_keys;
    std::optional<DeviceIdentity> m_identity;
};

/// How long linked devices have stood by; nothing is tracked while no
/// device can link.
class StandInStandingTicks
{
public:
    static constexpr QStringView serviceKey = u"StandingTicks";
    explicit StandInStandingTicks(PreferenceStore preferences) : m_preferences(std::move(preferences)) {}

private:
    PreferenceStore m_preferences;
};

/// The names the user gave linked devices; none while no device can link.
class StandInDeviceAliasStore
{
public:
    static constexpr QStringView serviceKey = u"DeviceAliasStore";
    explicit StandInDeviceAliasStore(PreferenceStore preferences) : m_preferences(std::move(preferences)) {}

    std::optional<QString> aliasOf(const QString &deviceId) const
    {
        Q_UNUSED(deviceId);
        return std::nullopt;
    }

private:
    PreferenceStore m_preferences;
};

/// The devices this computer is linked with, kept in the secure storage
/// once linking exists. Display windows are never remembered.
class StandInSecureKnownDevicesStore
{
public:
    static constexpr QStringView serviceKey = u"SecureKnownDevicesStore";

    StandInSecureKnownDevicesStore(std::shared_ptr<SecretStore> secrets,
                                   std::function<bool(const QString &deviceId)> isDisplayMember);

    /// Whether a device of this id could be remembered at all.
    bool remembers(const QString &deviceId) const { return !m_isDisplayMember(deviceId); }
    /// No device is known yet.
    QStringList knownIds() const { return {}; }

private:
    std::shared_ptr<SecretStore> m_secrets;
    std::function<bool(const QString &)> m_isDisplayMember;
};

/// The texts kept from linked devices, in "KeptTexts" of the support
/// folder; no device sends any yet, so loading finds nothing to keep.
class StandInKeptTextsStore
{
public:
    StandInKeptTextsStore(QString folder, std::function<void(const QString &error)> writeFailed)
        : m_folder(std::move(folder)), m_writeFailed(std::move(writeFailed))
    {
    }

    QCoro::Task<Result<void, QString>> load();
    const QString &folder() const { return m_folder; }

private:
    QString m_folder;
    std::function<void(const QString &)> m_writeFailed;
};

} // namespace kestrovale
