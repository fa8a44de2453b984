#include "kestrovale/library/secure_gdocs_auth_store.h"

namespace kestrovale {

namespace {

GdocsError storageFailure(const SecretStoreError &error)
{
    return GdocsError{.kind = GdocsError::Kind::storage, .message = error.message};
}

} // namespace

SecureGdocsAuthStore::SecureGdocsAuthStore(std::shared_ptr<SecretStore> secrets)
    : m_secrets(std::move(secrets))
{
}

QCoro::Task<Result<std::optional<GoogleTokens>, GdocsError>> SecureGdocsAuthStore::read()
{
    const auto secrets = m_secrets;
    auto reading = secrets->read(secretKey.toString());
    const auto stored = co_await reading;
    if (!stored)
        co_return storageFailure(stored.error());
    if (!stored->has_value() || (*stored)->isEmpty())
        co_return std::optional<GoogleTokens>();
    co_return GoogleTokens::fromJsonText(**stored);
}

QCoro::Task<Result<void, GdocsError>> SecureGdocsAuthStore::write(GoogleTokens tokens)
{
    const auto secrets = m_secrets;
    auto writing = secrets->write(secretKey.toString(), tokens.toJsonText());
    const auto written = co_await writing;
    if (!written)
        co_return storageFailure(written.error());
    co_return Result<void, GdocsError>();
}

QCoro::Task<Result<void, GdocsError>> SecureGdocsAuthStore::clear()
{
    const auto secrets = m_secrets;
    auto removing = secrets->remove(secretKey.toString());
    const auto removed = co_await removing;
    if (!removed)
        co_return storageFailure(removed.error());
    co_return Result<void, GdocsError>();
}

} // namespace kestrovale
