#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/result.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/secret_store.h"

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

/// Why the presence key could not be read or stored.
struct PresenceKeyError {
    QString message;
};

/// The presence key the cast inbox is announced under: a relay credential,
/// so it lives in the secure storage, or, where the computer has none, in a
/// file in a folder only the user can open ("private/presence.key" in the
/// support folder). Earlier versions kept it in the preferences; the first
/// read moves it out of there. Every write is awaited.
class DeskPresenceKey
{
public:
    static constexpr QStringView secretKey = u"desktop.presenceKey";
    /// Where earlier versions kept it, in the clear.
    static constexpr QStringView legacyPreferenceKey = u"desktop.presenceKey";
    /// A stored key shorter than this is replaced.
    static constexpr qsizetype minimumLength = 22;

    DeskPresenceKey(PreferenceStore preferences, std::shared_ptr<SecretStore> secrets,
                    std::optional<QString> supportFolder,
                    std::shared_ptr<FileSystem> files = FileSystem::system());

    /// The stored key, or none (absent, or nowhere to read it from); an
    /// error when the keyring is there but refuses to answer.
    QCoro::Task<Result<std::optional<QString>, PresenceKeyError>> read() const;
    /// The stored key when it is long enough, else a new one, stored.
    QCoro::Task<Result<QString, PresenceKeyError>> ensure() const;
    /// A new key (24 random bytes, URL-safe base64), stored.
    QCoro::Task<Result<QString, PresenceKeyError>> renew() const;

    /// The fallback file, none without a support folder.
    std::optional<QString> fallbackFile() const;

private:
    QCoro::Task<Result<void, QString>> store(QString key) const;

    PreferenceStore m_preferences;
    std::shared_ptr<SecretStore> m_secrets;
    std::optional<QString> m_supportFolder;
    std::shared_ptr<FileSystem> m_files;
};

} // namespace kestrovale
