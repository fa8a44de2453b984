#pragma once

#include "kestrovale/gdocs/gdocs_token_store.h"
#include "kestrovale/library/secret_token_store.h"

namespace kestrovale {

/// The Google tokens in the secure storage, under "gdocs.tokens.v1".
struct GdocsSecretTokens {
    using Store = GdocsTokenStore;
    using Tokens = GoogleTokens;
    using Error = GdocsError;
    static constexpr QStringView secretKey = u"gdocs.tokens.v1";
};

extern template class SecretTokenStore<GdocsSecretTokens>;
using SecureGdocsAuthStore = SecretTokenStore<GdocsSecretTokens>;

} // namespace kestrovale
