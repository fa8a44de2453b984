#include "kestrovale/platform/desk_presence_key.h"

#include "kestrovale/core/atomic_file.h"
#include "kestrovale/session/random_url_secret.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int presenceKeyBytes = 24;

// The folder of the fallback file, made and kept openable by the user only.
Result<void, QString> makePrivateFolder(FileSystem &files, const QString &folder)
{
    if (const auto made = files.createFolders(folder); !made)
        return made.error().message();
    if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return QString(u"cannot restrict "_s + folder);
    return {};
}

} // namespace

DeskPresenceKey::DeskPresenceKey(PreferenceStore preferences, std::shared_ptr<SecretStore> secrets,
                                 std::optional<QString> supportFolder, std::shared_ptr<FileSystem> files)
    : m_preferences(std::move(preferences)), m_secrets(std::move(secrets)),
      m_supportFolder(std::move(supportFolder)), m_files(std::move(files))
{
}

std::optional<QString> DeskPresenceKey::fallbackFile() const
{
    if (!m_supportFolder)
        return std::nullopt;
    return *m_supportFolder + u"/private/presence.key"_s;
}

QCoro::Task<Result<std::optional<QString>, PresenceKeyError>> DeskPresenceKey::read() const
{
    const DeskPresenceKey self = *this;
    if (self.m_secrets) {
        const auto reading = self.m_secrets->read(secretKey.toString());
        const Result<std::optional<QString>, SecretStoreError> secret = co_await reading;
        if (secret && *secret)
            co_return *secret;
        // A keyring that is there but refuses (locked, denied) may hold the
        // key: making a new one would cut this computer off its links.
        if (!secret && secret.error().kind != SecretStoreError::Kind::unavailable)
            co_return PresenceKeyError{u"the keyring refused: "_s + secret.error().message};
    }
    if (const auto file = self.fallbackFile()) {
        const auto bytes = self.m_files->read(*file);
        if (bytes && !bytes->trimmed().isEmpty())
            co_return std::optional<QString>(QString::fromUtf8(bytes->trimmed()));
    }
    // A key of an earlier version, in the clear: move it where it belongs.
    if (const auto legacy = self.m_preferences.getText(legacyPreferenceKey.toString())) {
        const auto moving = self.store(*legacy);
        if (const Result<void, QString> moved = co_await moving; !moved)
            co_return PresenceKeyError{moved.error()};
        co_return std::optional<QString>(*legacy);
    }
    co_return std::optional<QString>();
}

QCoro::Task<Result<QString, PresenceKeyError>> DeskPresenceKey::ensure() const
{
    const DeskPresenceKey self = *this;
    const auto reading = self.read();
    const Result<std::optional<QString>, PresenceKeyError> stored = co_await reading;
    if (!stored)
        co_return stored.error();
    if (*stored && (*stored)->size() >= minimumLength)
        co_return **stored;
    const auto renewing = self.renew();
    const Result<QString, PresenceKeyError> renewed = co_await renewing;
    co_return renewed;
}

QCoro::Task<Result<QString, PresenceKeyError>> DeskPresenceKey::renew() const
{
    const DeskPresenceKey self = *this;
    const QString key = randomUrlSecret(presenceKeyBytes);
    if (key.isEmpty())
        co_return PresenceKeyError{u"the secure random generator failed"_s};
    const auto storing = self.store(key);
    if (const Result<void, QString> stored = co_await storing; !stored)
        co_return PresenceKeyError{stored.error()};
    co_return key;
}

QCoro::Task<Result<void, QString>> DeskPresenceKey::store(QString key) const
{
    DeskPresenceKey self = *this;
    QString secureFailure = u"no secure storage"_s;
    bool kept = false;
    if (self.m_secrets) {
        const auto writing = self.m_secrets->write(secretKey.toString(), key);
        const Result<void, SecretStoreError> written = co_await writing;
        kept = written.ok();
        if (!written)
            secureFailure = written.error().message;
    }
    if (kept) {
        // An older copy in the fallback file would be read before nothing else; drop it.
        if (const auto file = self.fallbackFile())
            (void)self.m_files->remove(*file);
    } else {
        const auto file = self.fallbackFile();
        if (!file)
            co_return QString(u"the presence key has nowhere to go: "_s + secureFailure);
        if (const auto folder = makePrivateFolder(*self.m_files, QFileInfo(*file).absolutePath()); !folder)
            co_return folder.error();
        const AtomicWrite write{.target = *file, .temporary = *file + u".tmp"_s, .bytes = key.toUtf8()};
        if (const auto written = writeFileAtomically(*self.m_files, write); !written)
            co_return written.error().message();
    }
    if (self.m_preferences.contains(legacyPreferenceKey.toString())) {
        const auto clearing = self.m_preferences.remove(legacyPreferenceKey.toString());
        if (const PreferenceWrite cleared = co_await clearing; !cleared)
            co_return cleared.error().message();
    }
    co_return {};
}

} // namespace kestrovale
