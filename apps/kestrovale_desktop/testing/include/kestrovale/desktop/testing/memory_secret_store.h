#pragma once

#include "kestrovale/engine/secret_store.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace kestrovale::testing {

/// Secure storage in memory; `unavailable` makes every call fail as on a
/// computer without a keyring, `refusing` makes reads fail as a locked one
/// does, `failingRemovals` only the removal of those keys.
class MemorySecretStore final : public SecretStore
{
public:
    QHash<QString, QString> values;
    bool unavailable = false;
    bool refusing = false;
    QSet<QString> failingRemovals;

    QCoro::Task<Result<std::optional<QString>, SecretStoreError>> read(QString key) override
    {
        if (refusing)
            co_return SecretStoreError{SecretStoreError::Kind::denied, QStringLiteral("locked")};
        if (unavailable)
            co_return SecretStoreError{SecretStoreError::Kind::unavailable, QStringLiteral("no keyring")};
        if (!values.contains(key))
            co_return std::optional<QString>();
        co_return std::optional<QString>(values.value(key));
    }
    QCoro::Task<Result<void, SecretStoreError>> write(QString key, QString value) override
    {
        if (unavailable)
            co_return SecretStoreError{SecretStoreError::Kind::unavailable, QStringLiteral("no keyring")};
        values.insert(key, value);
        co_return {};
    }
    QCoro::Task<Result<void, SecretStoreError>> remove(QString key) override
    {
        if (unavailable || failingRemovals.contains(key))
            co_return SecretStoreError{SecretStoreError::Kind::failed, QStringLiteral("locked")};
        values.remove(key);
        co_return {};
    }
};

} // namespace kestrovale::testing
