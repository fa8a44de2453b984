#pragma once

#include "kestrovale/engine/secret_store.h"
#include "kestrovale/notion/notion_token_store.h"

#include <QStringView>

#include <memory>

namespace kestrovale {

/// The Notion tokens in the platform's secure storage, under
/// "notion.tokens.v1", as their JSON record. Nothing else keeps them: without
/// a keyring every call fails and nothing is written elsewhere.
class SecureNotionAuthStore final : public NotionTokenStore
{
public:
    static constexpr QStringView secretKey = u"notion.tokens.v1";

    explicit SecureNotionAuthStore(std::shared_ptr<SecretStore> secrets);

    /// None when the key is absent or empty, or its record unreadable.
    QCoro::Task<Result<std::optional<NotionTokens>, NotionError>> read() override;
    QCoro::Task<Result<void, NotionError>> write(NotionTokens tokens) override;
    QCoro::Task<Result<void, NotionError>> clear() override;

private:
    std::shared_ptr<SecretStore> m_secrets;
};

} // namespace kestrovale
