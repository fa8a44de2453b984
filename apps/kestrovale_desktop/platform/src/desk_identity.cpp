#include "kestrovale/platform/desk_identity.h"

#include "kestrovale/core/json.h"
#include "kestrovale/platform/desk_presence_key.h"
#include "kestrovale/platform/keychain_secret_store.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

Result<void, QString> written(const PreferenceWrite &write)
{
    if (!write)
        return write.error().message();
    return {};
}

// The preferences through the four operations settling needs.
class DeskIdentityPreferences final : public IdentityPreferences
{
public:
    explicit DeskIdentityPreferences(PreferenceStore preferences) : m_preferences(std::move(preferences)) {}

    bool copyOwed() const override { return m_preferences.getBool(copyOwedKey.toString()).value_or(false); }
    std::optional<QString> copyPending() const override
    {
        return m_preferences.getText(copyPendingKey.toString());
    }
    QCoro::Task<Result<void, QString>> setCopyPending(QString oldId) override
    {
        const auto writing = m_preferences.setText(copyPendingKey.toString(), std::move(oldId));
        const PreferenceWrite write = co_await writing;
        co_return written(write);
    }
    QCoro::Task<Result<void, QString>> remove(QString key) override
    {
        const auto writing = m_preferences.remove(key);
        const PreferenceWrite write = co_await writing;
        co_return written(write);
    }

private:
    PreferenceStore m_preferences;
};

QCoro::Task<Result<void, QString>> checkPresenceKey(DeskPresenceKey presence)
{
    const auto ensuring = presence.ensure();
    const Result<QString, PresenceKeyError> ensured = co_await ensuring;
    if (!ensured)
        co_return QString(u"presence key: "_s + ensured.error().message);
    co_return {};
}

} // namespace

std::optional<QString> deskStoredDeviceId(const PreferenceStore &preferences)
{
    const std::optional<QString> record = preferences.getText(DeskIdentityKeys::identityRecord.toString());
    if (!record || record->isEmpty())
        return std::nullopt;
    const OrderedJson json = parseJson(*record);
    if (!json.is_object() || !json.contains("id") || !json["id"].is_string())
        return std::nullopt;
    const QString id = fromJsonString(json["id"].get<std::string>());
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

QCoro::Task<Result<void, QString>> deskCopyPath(
    PreferenceStore preferences, std::optional<QString> oldDeviceId, std::shared_ptr<SecretStore> secrets,
    std::optional<QString> supportFolder, std::shared_ptr<FileSystem> files)
{
    Q_UNUSED(oldDeviceId); // the caller reports it; nothing here is kept by it
    const DeskPresenceKey presence(preferences, secrets, supportFolder, files);
    const auto renewing = presence.renew();
    if (const Result<QString, PresenceKeyError> renewed = co_await renewing; !renewed)
        co_return QString(u"presence key: "_s + renewed.error().message);

    const auto forgetting = preferences.remove(DeskIdentityKeys::identityRecord.toString());
    if (const PreferenceWrite forgotten = co_await forgetting; !forgotten)
        co_return QString(u"identity record: "_s + forgotten.error().message());

    if (secrets) {
        // Links with other devices end; a keyring that refuses changes nothing more.
        const auto unlinking = secrets->remove(DeskIdentityKeys::knownDevices.toString());
        (void)co_await unlinking;
    }

    if (supportFolder) {
        const QString state = *supportFolder + DeskIdentityKeys::analyticsState;
        const auto erased = files->remove(state);
        if (!erased && !erased.error().isMissing())
            co_return QString(u"usage data: "_s + erased.error().message());
    }
    co_return {};
}

QCoro::Task<Result<IdentityOutcome, QString>> settleDeskIdentity(PreferenceStore preferences,
                                                                 std::optional<QString> supportFolder,
                                                                 std::shared_ptr<SecretStore> secrets,
                                                                 std::shared_ptr<FileSystem> files)
{
    if (!secrets)
        secrets = std::make_shared<KeychainSecretStore>();
    DeskIdentityPreferences identity(preferences);
    IdentitySettleSteps steps{
        .storedDeviceId = [preferences] { return deskStoredDeviceId(preferences); },
        .reset =
            [preferences, secrets, supportFolder, files](std::optional<QString> oldId) {
                return deskCopyPath(preferences, std::move(oldId), secrets, supportFolder, files);
            },
        .checkPresenceKey = [preferences, secrets, supportFolder,
                             files]() -> QCoro::Task<Result<void, QString>> {
            return checkPresenceKey(DeskPresenceKey(preferences, secrets, supportFolder, files));
        },
    };
    const auto settling = settleIdentity(identity, std::move(steps));
    const Result<IdentityOutcome, QString> settled = co_await settling;
    co_return settled;
}

} // namespace kestrovale
