#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/engine/secret_store.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace kestrovale::testing {

/// Secure storage in memory, the one test double of `SecretStore`.
/// `unavailable` makes every call fail as on a computer without a keyring;
/// `readFailure` and `writeFailure` make every read or write fail with that
/// error (a locked keyring refuses reads); `failingRemovals` fails only the
/// removal of those keys. Every write asked for is logged in `writes`, in
/// the order asked, whether it landed or not. `holdWrites` keeps writes
/// waiting until `releaseWrites`, so that a test sees whether its code
/// waits for one write before it starts the next; `holdReads` does the same
/// for reads, so that a test acts while a read is under way.
class MemorySecretStore final : public SecretStore
{
public:
    struct Write {
        QString key;
        QString value;
        friend bool operator==(const Write &, const Write &) = default;
    };

    QHash<QString, QString> values;
    bool unavailable = false;
    std::optional<SecretStoreError> readFailure;
    std::optional<SecretStoreError> writeFailure;
    QSet<QString> failingRemovals;
    QList<Write> writes;
    /// How many reads were asked for.
    int readCount = 0;

    /// Writes asked for from here on wait until `releaseWrites`.
    void holdWrites() { m_held = InlineOneShot<bool>::make(); }
    /// Lets every held write go on, in the order they were asked for.
    void releaseWrites()
    {
        if (const auto held = std::exchange(m_held, nullptr))
            held->complete(true);
    }
    /// Reads asked for from here on wait until `releaseReads`.
    void holdReads() { m_heldReads = InlineOneShot<bool>::make(); }
    void releaseReads()
    {
        if (const auto held = std::exchange(m_heldReads, nullptr))
            held->complete(true);
    }
    /// Writes that were asked for and have not landed or failed yet.
    int writesInFlight() const { return m_inFlight; }

    QCoro::Task<Result<std::optional<QString>, SecretStoreError>> read(QString key) override
    {
        ++readCount;
        if (const auto held = m_heldReads) {
            auto waiting = held->wait();
            co_await waiting;
        }
        if (unavailable)
            co_return SecretStoreError{SecretStoreError::Kind::unavailable, QStringLiteral("no keyring")};
        if (readFailure)
            co_return *readFailure;
        if (!values.contains(key))
            co_return std::optional<QString>();
        co_return std::optional<QString>(values.value(key));
    }
    QCoro::Task<Result<void, SecretStoreError>> write(QString key, QString value) override
    {
        writes.append(Write{key, value});
        ++m_inFlight;
        if (const auto held = m_held) {
            auto waiting = held->wait();
            co_await waiting;
        }
        --m_inFlight;
        if (unavailable)
            co_return SecretStoreError{SecretStoreError::Kind::unavailable, QStringLiteral("no keyring")};
        if (writeFailure)
            co_return *writeFailure;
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

private:
    std::shared_ptr<InlineOneShot<bool>> m_held;
    std::shared_ptr<InlineOneShot<bool>> m_heldReads;
    int m_inFlight = 0;
};

} // namespace kestrovale::testing
