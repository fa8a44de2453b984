#pragma once

#include "kestrovale/engine/secret_store.h"

#include <QJsonObject>
#include <QString>

namespace kestrovale {

/// The probe's secrets as one JSON object in a file only its owner may read
/// or write (0600). Each probe has a file of its own: two processes sharing
/// the login keyring would overwrite each other's known-devices item.
class FileSecretStore final : public SecretStore
{
public:
    explicit FileSecretStore(QString file);

    QCoro::Task<Result<std::optional<QString>, SecretStoreError>> read(QString key) override;
    QCoro::Task<Result<void, SecretStoreError>> write(QString key, QString value) override;
    QCoro::Task<Result<void, SecretStoreError>> remove(QString key) override;

private:
    QJsonObject load() const;
    Result<void, SecretStoreError> save(const QJsonObject &items) const;

    QString m_file;
};

} // namespace kestrovale
