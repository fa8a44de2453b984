#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/engine/secret_store.h"

#include <QStringView>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

/// A source's sign-in tokens in the platform's secure storage, under the
/// source's `secretKey`, as their JSON record. Nothing else keeps them:
/// without a keyring every call fails and nothing is written elsewhere.
///
/// `Source` names the token store it is (`Store`), its `Tokens` (with
/// `toJsonText` and `fromJsonText`) and its `Error` (with a `storage` kind).
template <typename Source>
class SecretTokenStore final : public Source::Store
{
public:
    using Tokens = typename Source::Tokens;
    using Error = typename Source::Error;

    static constexpr QStringView secretKey = Source::secretKey;

    explicit SecretTokenStore(std::shared_ptr<SecretStore> secrets);

    /// None when the key is absent or empty, or its record unreadable.
    QCoro::Task<Result<std::optional<Tokens>, Error>> read() override;
    QCoro::Task<Result<void, Error>> write(Tokens tokens) override;
    QCoro::Task<Result<void, Error>> clear() override;

private:
    std::shared_ptr<SecretStore> m_secrets;
};

} // namespace kestrovale
