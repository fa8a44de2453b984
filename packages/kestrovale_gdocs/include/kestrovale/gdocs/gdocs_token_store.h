#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/gdocs/gdocs_error.h"
#include "kestrovale/gdocs/google_tokens.h"

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// Where the Google tokens live: the platform's secure storage in the app
/// (`SecureGdocsAuthStore`), memory in tests. Failures are `storage` errors.
class GdocsTokenStore
{
public:
    virtual ~GdocsTokenStore() = default;
    /// None when nothing usable is stored (absent, empty or unreadable).
    virtual QCoro::Task<Result<std::optional<GoogleTokens>, GdocsError>> read() = 0;
    virtual QCoro::Task<Result<void, GdocsError>> write(GoogleTokens tokens) = 0;
    virtual QCoro::Task<Result<void, GdocsError>> clear() = 0;
};

} // namespace kestrovale
