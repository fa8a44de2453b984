/*
 * Keeps Google tokens in a plain member that tests can set and inspect, behind the same coroutine
 * interface as a real store. The two failure flags are read at each call, so a test can switch
 * them between steps.
 */
#pragma once

#include "kestrovale/gdocs/gdocs_token_store.h"

#include <optional>

namespace kestrovale::testing {

/// Google tokens in memory, with the secure storage's failures on demand.
class MemoryTokenStore final : public GdocsTokenStore
{
public:
    std::optional<GoogleTokens> tokens;
    int writes = 0;
    bool failReads = false;
    // Makes clear fail too; a failed write or clear leaves the tokens as they were.
    bool failWrites = false;

    QCoro::Task<Result<std::optional<GoogleTokens>, GdocsError>> read() override
    {
        if (failReads)
            co_return storageFailure();
        // An empty store is a successful read of no tokens, not an error.
        co_return std::optional<GoogleTokens>(tokens);
    }
    QCoro::Task<Result<void, GdocsError>> write(GoogleTokens written) override
    {
        if (failWrites)
            co_return storageFailure();
        // Counts successful writes only; clear doesn't touch it.
        ++writes;
        tokens = std::move(written);
        co_return Result<void, GdocsError>();
    }
    QCoro::Task<Result<void, GdocsError>> clear() override
    {
        if (failWrites)
            co_return storageFailure();
        tokens.reset();
        co_return Result<void, GdocsError>();
    }

private:
    static GdocsError storageFailure()
    {
        return GdocsError{.kind = GdocsError::Kind::storage, .message = QStringLiteral("no keyring")};
    }
};

} // namespace kestrovale::testing
