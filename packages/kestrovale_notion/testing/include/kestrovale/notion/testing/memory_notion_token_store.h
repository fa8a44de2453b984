/*
 * Keeps the tokens in a public field that a test can set or inspect directly. Two switches make
 * reads or changes fail with a storage error.
 */
#pragma once

#include "kestrovale/notion/notion_token_store.h"

#include <optional>

namespace kestrovale::testing {

/// Notion tokens in memory, with the secure storage's failures on demand.
class MemoryNotionTokenStore final : public NotionTokenStore
{
public:
    std::optional<NotionTokens> tokens;
    // Raised before failReads is looked at, so failed reads count too.
    int reads = 0;
    bool failReads = false;
    // Applies to clear() as well as write(); the stored tokens then stay as they were.
    bool failWrites = false;

    QCoro::Task<Result<std::optional<NotionTokens>, NotionError>> read() override
    {
        ++reads;
        if (failReads)
            co_return storageFailure();
        // No tokens is a successful read with an empty optional, distinct from a storage error.
        co_return std::optional<NotionTokens>(tokens);
    }
    QCoro::Task<Result<void, NotionError>> write(NotionTokens written) override
    {
        if (failWrites)
            co_return storageFailure();
        tokens = std::move(written);
        co_return Result<void, NotionError>();
    }
    QCoro::Task<Result<void, NotionError>> clear() override
    {
        if (failWrites)
            co_return storageFailure();
        tokens.reset();
        co_return Result<void, NotionError>();
    }

private:
    static NotionError storageFailure()
    {
        return NotionError{.kind = NotionError::Kind::storage, .message = QStringLiteral("no keyring")};
    }
};

} // namespace kestrovale::testing
