/*
 * Keeps secrets as string values in one JSON object on disk with no copy in memory: each read
 * parses the whole file, and each change loads it, alters one key and saves it whole. Nothing is
 * awaited between load and save, so calls on one thread cannot interleave there.
 */
#include "file_secret_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace kestrovale {

FileSecretStore::FileSecretStore(QString file) : m_file(std::move(file)) {}

QJsonObject FileSecretStore::load() const
{
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that does not parse as a JSON object yields an empty one, just as a missing file does.
    return QJsonDocument::fromJson(file.readAll()).object();
}

Result<void, SecretStoreError> FileSecretStore::save(const QJsonObject &items) const
{
    if (!QDir().mkpath(QFileInfo(m_file).absolutePath()))
        return SecretStoreError{.kind = SecretStoreError::Kind::failed, .message = u"no folder"_s};
    // Writes go to a temporary file that replaces the old one only in commit(), so an earlier
    // return leaves the old secrets intact.
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly))
        return SecretStoreError{.kind = SecretStoreError::Kind::failed, .message = file.errorString()};
    // The temporary file is closed to everyone else before a byte is in it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(items).toJson(QJsonDocument::Compact));
    // An earlier failed write also makes this return false.
    if (!file.commit())
        return SecretStoreError{.kind = SecretStoreError::Kind::failed, .message = file.errorString()};
    return {};
}

QCoro::Task<Result<std::optional<QString>, SecretStoreError>> FileSecretStore::read(QString key)
{
    const QJsonObject items = load();
    // An absent key gives nullopt, while a stored empty string comes back as an empty string.
    if (!items.contains(key))
        co_return std::optional<QString>();
    co_return std::optional<QString>(items.value(key).toString());
}

QCoro::Task<Result<void, SecretStoreError>> FileSecretStore::write(QString key, QString value)
{
    QJsonObject items = load();
    items.insert(key, value);
    co_return save(items);
}

QCoro::Task<Result<void, SecretStoreError>> FileSecretStore::remove(QString key)
{
    QJsonObject items = load();
    // Removing an absent key changes nothing, yet the file is still rewritten.
    items.remove(key);
    co_return save(items);
}

} // namespace kestrovale
