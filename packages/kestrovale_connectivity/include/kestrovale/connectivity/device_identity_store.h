#pragma once

#include "kestrovale/connectivity/device_identity.h"
#include "kestrovale/connectivity/random_bytes.h"
#include "kestrovale/core/result.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

/// Where the identity record is kept: one text.
class DeviceIdentityKeyStore
{
public:
    virtual ~DeviceIdentityKeyStore() = default;
    virtual std::optional<QString> read() const = 0;
    /// Ends once the text is stored, or with why it is not.
    virtual QCoro::Task<Result<void, QString>> write(QString text) = 0;
};

struct DeviceIdentityStoreSettings {
    /// Where a new id comes from; the secure generator when not given.
    RandomBytes random;
};

/// This computer's identity: an id made once from 16 secure random bytes
/// and kept, kind desktop, and a name that follows the computer's name
/// until the user names the device (`named`). Start-up loads it once,
/// after settling a copied installation; every write is awaited.
class DeviceIdentityStore
{
public:
    static constexpr QStringView serviceKey = u"DeviceIdentityStore";
    static constexpr QStringView recordKey = u"connectivity.identity.v1";
    /// The error of `current` and `rename` before `load`.
    static constexpr QStringView notLoaded = u"DeviceIdentityStore.load() not called";

    explicit DeviceIdentityStore(std::shared_ptr<DeviceIdentityKeyStore> keys,
                                 DeviceIdentityStoreSettings settings = {});

    /// Reads the record, or makes and stores a new identity when there is
    /// none (or it is unreadable). A record that says whether it was named
    /// follows `computerName` unless it was; an older one without that word
    /// follows when its name is empty, the computer's or one of
    /// `formerDefaultNames`. The record is rewritten unless it already said
    /// so and the name stayed. Fails when the write fails or no id can be made.
    QCoro::Task<Result<DeviceIdentity, QString>> load(QString computerName, QStringList formerDefaultNames);

    bool loaded() const { return m_identity.has_value(); }
    /// The identity; `notLoaded` before `load`.
    Result<DeviceIdentity, QString> current() const;
    /// Whether the user chose the name; false while it follows the computer's.
    bool named() const { return m_named; }

    /// Names this device: the name trimmed; an empty one or the computer's
    /// own returns it to following the computer's name. Ends once written.
    QCoro::Task<Result<DeviceIdentity, QString>> rename(QString name);

private:
    QCoro::Task<Result<DeviceIdentity, QString>> store(DeviceIdentity identity, bool named);

    std::shared_ptr<DeviceIdentityKeyStore> m_keys;
    DeviceIdentityStoreSettings m_settings;
    std::optional<DeviceIdentity> m_identity;
    bool m_named = false;
    QString m_computerName;
};

} // namespace kestrovale
