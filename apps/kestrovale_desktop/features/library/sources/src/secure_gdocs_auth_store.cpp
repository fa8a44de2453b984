#include "kestrovale/library/secure_gdocs_auth_store.h"

#include "secret_token_store_impl.h"

namespace kestrovale {

template class SecretTokenStore<GdocsSecretTokens>;

} // namespace kestrovale
