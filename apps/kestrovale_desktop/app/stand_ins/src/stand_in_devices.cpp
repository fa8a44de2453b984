#include "kestrovale/stand_ins/stand_in_devices.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

StandInDeviceIdentityStore::StandInDeviceIdentityStore(std::shared_ptr<DeviceIdentityKeyStore> keys)
    : m_keys(std::move(keys))
{
}

QCoro::Task<Result<DeviceIdentity, QString>> StandInDeviceIdentityStore::load(QString defaultName,
                                                                              QStringList automaticNames)
{
    QJsonObject record;
    if (const auto text = m_keys->read()) {
        const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
        if (document.isObject())
            record = document.object();
    }
    DeviceIdentity identity{.id = record.value(u"id").toString(), .name = record.value(u"name").toString()};
    const bool newId = identity.id.isEmpty();
    if (newId)
        identity.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const bool automatic = identity.name.trimmed().isEmpty() || automaticNames.contains(identity.name);
    if (automatic)
        identity.name = defaultName;
    if (newId || record.value(u"name").toString() != identity.name) {
        record.insert(u"id"_s, identity.id);
        record.insert(u"name"_s, identity.name);
        const auto writing = m_keys->write(
            QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
        const auto written = co_await writing;
        if (!written)
            co_return written.error();
    }
    m_identity = identity;
    co_return identity;
}

const DeviceIdentity &StandInDeviceIdentityStore::identity() const
{
    if (!m_identity)
        throw std::logic_error("DeviceIdentityStore.load() not called");
    return *m_identity;
}

StandInSecureKnownDevicesStore::StandInSecureKnownDevicesStore(
    std::shared_ptr<SecretStore> secrets, std::function<bool(const QString &deviceId)> isDisplayMember)
    : m_secrets(std::move(secrets)), m_isDisplayMember(std::move(isDisplayMember))
{
}

QCoro::Task<Result<void, QString>> StandInKeptTextsStore::load()
{
    co_return Result<void, QString>{};
}

} // namespace kestrovale
