#pragma once

#include "kestrovale/core/result.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// Why the secure storage did not do what was asked.
struct SecretStoreError {
    enum class Kind {
        unavailable, ///< no secure storage on this computer or in this session
        denied,      ///< the user or the system refused
        failed,      ///< anything else
    };
    Kind kind = Kind::failed;
    QString message;
};

/// The platform's secure storage, protected by the user's account: text
/// values under keys. Sign-in and pairing tokens, the AI keys and the
/// presence key live here and nowhere else in the clear.
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    /// None when nothing is stored under the key.
    virtual QCoro::Task<Result<std::optional<QString>, SecretStoreError>> read(QString key) = 0;
    virtual QCoro::Task<Result<void, SecretStoreError>> write(QString key, QString value) = 0;
    /// Removing a key that holds nothing succeeds.
    virtual QCoro::Task<Result<void, SecretStoreError>> remove(QString key) = 0;
};

} // namespace kestrovale
