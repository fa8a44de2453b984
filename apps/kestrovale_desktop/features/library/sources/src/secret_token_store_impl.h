#pragma once

// The store's body, compiled once for each source by its own file.

#include "kestrovale/library/secret_token_store.h"

namespace kestrovale {

template <typename Source>
SecretTokenStore<Source>::SecretTokenStore(std::shared_ptr<SecretStore> secrets)
    : m_secrets(std::move(secrets))
{
}

namespace secret_tokens {

template <typename Error>
Error storageFailure(const SecretStoreError &error)
{
    return Error{.kind = Error::Kind::storage, .message = error.message};
}

} // namespace secret_tokens

template <typename Source>
auto SecretTokenStore<Source>::read() -> QCoro::Task<Result<std::optional<Tokens>, Error>>
{
    const auto secrets = m_secrets;
    auto reading = secrets->read(secretKey.toString());
    const auto stored = co_await reading;
    if (!stored)
        co_return secret_tokens::storageFailure<Error>(stored.error());
    if (!stored->has_value() || (*stored)->isEmpty())
        co_return std::optional<Tokens>();
    co_return Tokens::fromJsonText(**stored);
}

template <typename Source>
auto SecretTokenStore<Source>::write(Tokens tokens) -> QCoro::Task<Result<void, Error>>
{
    const auto secrets = m_secrets;
    auto writing = secrets->write(secretKey.toString(), tokens.toJsonText());
    const auto written = co_await writing;
    if (!written)
        co_return secret_tokens::storageFailure<Error>(written.error());
    co_return Result<void, Error>();
}

template <typename Source>
auto SecretTokenStore<Source>::clear() -> QCoro::Task<Result<void, Error>>
{
    const auto secrets = m_secrets;
    auto removing = secrets->remove(secretKey.toString());
    const auto removed = co_await removing;
    if (!removed)
        co_return secret_tokens::storageFailure<Error>(removed.error());
    co_return Result<void, Error>();
}

} // namespace kestrovale
