#include "kestrovale/library/secure_notion_auth_store.h"

namespace kestrovale {

namespace {

NotionError storageFailure(const SecretStoreError &error)
{
    return NotionError{.kind = NotionError::Kind::storage, .message = error.message};
}

} // namespace

SecureNotionAuthStore::SecureNotionAuthStore(std::shared_ptr<SecretStore> secrets)
    : m_secrets(std::move(secrets))
{
}

QCoro::Task<Result<std::optional<NotionTokens>, NotionError>> SecureNotionAuthStore::read()
{
    const auto secrets = m_secrets;
    auto reading = secrets->read(secretKey.toString());
    const auto stored = co_await reading;
    if (!stored)
        co_return storageFailure(stored.error());
    if (!stored->has_value() || (*stored)->isEmpty())
        co_return std::optional<NotionTokens>();
    co_return NotionTokens::fromJsonText(**stored);
}

QCoro::Task<Result<void, NotionError>> SecureNotionAuthStore::write(NotionTokens tokens)
{
    const auto secrets = m_secrets;
    auto writing = secrets->write(secretKey.toString(), tokens.toJsonText());
    const auto written = co_await writing;
    if (!written)
        co_return storageFailure(written.error());
    co_return Result<void, NotionError>();
}

QCoro::Task<Result<void, NotionError>> SecureNotionAuthStore::clear()
{
    const auto secrets = m_secrets;
    auto removing = secrets->remove(secretKey.toString());
    const auto removed = co_await removing;
    if (!removed)
        co_return storageFailure(removed.error());
    co_return Result<void, NotionError>();
}

} // namespace kestrovale
