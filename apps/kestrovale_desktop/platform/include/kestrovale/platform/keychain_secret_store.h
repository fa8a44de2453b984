#pragma once

#include "kestrovale/engine/secret_store.h"

#include <QString>
#include <QStringView>

namespace kestrovale {

/// The secret store of the desktop: the user's login keyring through the
/// system's secret service (on Windows, the credentials protected by the
/// user's account), one entry per key under the app's service name. It
/// never falls back to writing secrets in the clear.
class KeychainSecretStore final : public SecretStore
{
public:
    static constexpr QStringView defaultService = u"Kestrovale";

    explicit KeychainSecretStore(QString service = defaultService.toString());

    QCoro::Task<Result<std::optional<QString>, SecretStoreError>> read(QString key) override;
    QCoro::Task<Result<void, SecretStoreError>> write(QString key, QString value) override;
    QCoro::Task<Result<void, SecretStoreError>> remove(QString key) override;

private:
    QString m_service;
};

} // namespace kestrovale
