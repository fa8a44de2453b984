#pragma once

#include "kestrovale/library/secret_token_store.h"
#include "kestrovale/notion/notion_token_store.h"

namespace kestrovale {

/// The Notion tokens in the secure storage, under "notion.tokens.v1".
struct NotionSecretTokens {
    using Store = NotionTokenStore;
    using Tokens = NotionTokens;
    using Error = NotionError;
    static constexpr QStringView secretKey = u"notion.tokens.v1";
};

extern template class SecretTokenStore<NotionSecretTokens>;
using SecureNotionAuthStore = SecretTokenStore<NotionSecretTokens>;

} // namespace kestrovale
