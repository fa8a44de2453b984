#pragma once

#include "kestrovale/engine/secret_store.h"
#include "kestrovale/gdocs/gdocs_token_store.h"

#include <QStringView>

#include <memory>

namespace kestrovale {

/// The Google tokens in the platform's secure storage, under
/// "gdocs.tokens.v1", as their JSON record. Nothing else keeps them: without
/// a keyring every call fails and nothing is written elsewhere.
class SecureGdocsAuthStore final : public GdocsTokenStore
{
public:
    static constexpr QStringView secretKey = u"gdocs.tokens.v1";

    explicit SecureGdocsAuthStore(std::shared_ptr<SecretStore> secrets);

    /// None when the key is absent or empty, or its record unreadable.
    QCoro::Task<Result<std::optional<GoogleTokens>, GdocsError>> read() override;
    QCoro::Task<Result<void, GdocsError>> write(GoogleTokens tokens) override;
    QCoro::Task<Result<void, GdocsError>> clear() override;

private:
    std::shared_ptr<SecretStore> m_secrets;
};

} // namespace kestrovale
