#include "kestrovale/library/secure_notion_auth_store.h"

#include "secret_token_store_impl.h"

namespace kestrovale {

template class SecretTokenStore<NotionSecretTokens>;

} // namespace kestrovale
