/*
 * Stands in for the system secret store in tests with a hash map that a test can fill, inspect or
 * switch off. The flag is looked at when a call runs, so it may be flipped between calls; while it
 * is set, calls fail before they touch the map, and entries already there stay.
 */
#pragma once

#include "kestrovale/engine/secret_store.h"

#include <QHash>
#include <QString>

namespace kestrovale::testing {

/// Secrets in memory; `unavailable` stands for a session without a keyring.
class FakeSecrets final : public SecretStore
{
public:
    QHash<QString, QString> values;
    bool unavailable = false;

    QCoro::Task<Result<std::optional<QString>, SecretStoreError>> read(QString key) override
    {
        if (unavailable)
            co_return SecretStoreError{SecretStoreError::Kind::unavailable, QStringLiteral("no keyring")};
        // A missing key is a success without a value, so callers can tell it from a store that
        // failed.
        co_return values.contains(key) ? std::optional(values.value(key)) : std::nullopt;
    }
    QCoro::Task<Result<void, SecretStoreError>> write(QString key, QString value) override
    {
        if (unavailable)
            co_return SecretStoreError{SecretStoreError::Kind::unavailable, QStringLiteral("no keyring")};
        values.insert(key, value);
        co_return Result<void, SecretStoreError>();
    }
    QCoro::Task<Result<void, SecretStoreError>> remove(QString key) override
    {
        if (unavailable)
            co_return SecretStoreError{SecretStoreError::Kind::unavailable, QStringLiteral("no keyring")};
        values.remove(key);
        co_return Result<void, SecretStoreError>();
    }
};

} // namespace kestrovale::testing
