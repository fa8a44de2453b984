#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/notion/notion_error.h"
#include "kestrovale/notion/notion_tokens.h"

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// Where the Notion tokens live: the platform's secure storage in the app
/// (`SecureNotionAuthStore`), memory in tests. Failures are `storage` errors.
class NotionTokenStore
{
public:
    virtual ~NotionTokenStore() = default;
    /// None when nothing usable is stored (absent, empty or unreadable).
    virtual QCoro::Task<Result<std::optional<NotionTokens>, NotionError>> read() = 0;
    virtual QCoro::Task<Result<void, NotionError>> write(NotionTokens tokens) = 0;
    virtual QCoro::Task<Result<void, NotionError>> clear() = 0;
};

} // namespace kestrovale
