/*
 * Loads, creates and renames this computer's identity, held in memory and written through the key
 * store. `load` has to come first, since `current` and `rename` answer with an error until an
 * identity is held. A stored flag tells a name of the user's own from one that follows the
 * computer's name.
 */
#include "kestrovale/connectivity/device_identity_store.h"

#include "kestrovale/core/white_space.h"

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

constexpr qsizetype idBytes = 16;

} // namespace

DeviceIdentityStore::DeviceIdentityStore(std::shared_ptr<DeviceIdentityKeyStore> keys,
                                         DeviceIdentityStoreSettings settings)
    : m_keys(std::move(keys)), m_settings(std::move(settings))
{
    if (!m_settings.random)
        m_settings.random = secureRandomBytesSource();
}

QCoro::Task<Result<DeviceIdentity, QString>> DeviceIdentityStore::load(QString computerName,
                                                                       QStringList formerDefaultNames)
{
    m_computerName = computerName;
    const std::optional<QString> text = m_keys->read();
    const std::optional<StoredIdentity> stored = text ? decodeIdentityRecord(*text) : std::nullopt;
    if (!stored) {
        const std::optional<QString> id = randomHex(m_settings.random, idBytes);
        if (!id)
            co_return u"no random bytes for a device id"_s;
        auto storing = store(DeviceIdentity{.id = *id, .name = computerName, .kind = DeviceKind::desktop},
                             false);
        co_return co_await storing;
    }
    const QString &storedName = stored->identity.name;
    // Without a flag the name decides: if "Studio" is stored and the computer is now "Desk", the
    // name follows when "Studio" is among the former defaults, and otherwise is kept as the user's
    // own.
    const bool follows = stored->named
        ? !*stored->named
        : storedName.isEmpty() || storedName == computerName || formerDefaultNames.contains(storedName);
    DeviceIdentity identity = stored->identity;
    if (follows)
        identity.name = computerName;
    // Nothing would change on disk, so the write is skipped. A record without the flag is written
    // once to gain it.
    if (stored->named && identity.name == storedName) {
        m_identity = identity;
        m_named = !follows;
        co_return identity;
    }
    auto storing = store(identity, !follows);
    co_return co_await storing;
}

Result<DeviceIdentity, QString> DeviceIdentityStore::current() const
{
    if (!m_identity)
        return notLoaded.toString();
    return *m_identity;
}

QCoro::Task<Result<DeviceIdentity, QString>> DeviceIdentityStore::rename(QString name)
{
    if (!m_identity)
        co_return notLoaded.toString();
    const QString trimmed = trimText(name);
    // A blank name, or the computer's own, makes the identity follow the computer again.
    const bool named = !trimmed.isEmpty() && trimmed != m_computerName;
    DeviceIdentity identity = *m_identity;
    identity.name = named ? trimmed : m_computerName;
    auto storing = store(identity, named);
    co_return co_await storing;
}

QCoro::Task<Result<DeviceIdentity, QString>> DeviceIdentityStore::store(DeviceIdentity identity, bool named)
{
    // Set before the write is awaited, so `current` gives the new identity even if the write
    // fails.
    m_identity = identity;
    m_named = named;
    auto writing = m_keys->write(encodeIdentityRecord(identity, named));
    const auto written = co_await writing;
    if (!written)
        co_return written.error();
    co_return identity;
}

} // namespace kestrovale
