#pragma once

#include "kestrovale/connectivity/known_device_entry.h"
#include "kestrovale/connectivity/known_device_record.h"
#include "kestrovale/connectivity/known_voice_inputs.h"
#include "kestrovale/connectivity/random_bytes.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/ordered_map.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/secret_store.h"
#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/known_device.h"
#include "kestrovale/session/link_engine.h"
#include "kestrovale/session/link_note_memory.h"
#include "kestrovale/session/version_memory.h"
#include "kestrovale/session/voice_inputs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

struct SecureKnownDevicesStoreSettings {
    /// The time of stamps and owed notices; the computer's clock when not given.
    std::shared_ptr<WallClock> wallClock;
    /// Where new tokens come from; the secure generator when not given.
    RandomBytes random;
    /// Diagnostic lines; none when not given.
    std::function<void(const QString &line)> debugLog;
};

/// Every other device this computer paired with, linked with or heard
/// from: its name, kind and capabilities, the two pairing tokens, its tier,
/// whether the user removed it or an unlink notice is owed to it, the
/// highest protocol version it spoke and its microphones. The whole record
/// is one item of the secure storage, so tokens never reach the preferences.
///
/// Nothing is read until the first operation that needs the record; every
/// caller of `load` shares that one read. Changes apply to memory at once
/// and, when made before the read finished, are applied again over what
/// was read. Every save writes the whole record; the writes run one after
/// the other in the order of the saves, and a failed one is left for the
/// next save to make good. A record that cannot be read, or that breaks off
/// part-way, is never overwritten during the run: the store works on with
/// what it could read. `changed` follows every save that notifies and a
/// load that found entries. Ids the exclusion test accepts are never kept.
class SecureKnownDevicesStore final : public Observable,
                                      public KnownVoiceInputs,
                                      public VersionMemory,
                                      public LinkNoteMemory
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"SecureKnownDevicesStore";
    static constexpr QStringView itemKey = u"connectivity.knownDevices.v1";
    /// Linked devices besides this computer.
    static constexpr int linkLimit = 5;
    /// How long an unlink notice stays owed: 30 days.
    static constexpr qint64 noticeLifetimeMs = 2'592'000'000;
    /// Bytes of a pairing token (48 hex digits).
    static constexpr qsizetype tokenBytes = 24;

    SecureKnownDevicesStore(std::shared_ptr<SecretStore> secrets,
                            std::function<bool(const QString &deviceId)> excluded,
                            SecureKnownDevicesStoreSettings settings = {});
    ~SecureKnownDevicesStore() override;

    /// Starts the read once; ends, for every caller, when the entries are in memory.
    QCoro::Task<void> load();
    /// Starts the read once without waiting for it, so that nothing is left
    /// waiting when the program ends before the read does.
    void startLoading();
    bool isLoaded() const;

    // Queries see memory only: empty or partial until the load has finished.
    QList<KnownDeviceRecord> records() const;
    std::optional<KnownDeviceRecord> record(const QString &deviceId) const;
    DeviceTier tierFor(const QString &deviceId) const;
    /// The token this computer issued; none for a forgotten device.
    std::optional<QString> tokenFor(const QString &deviceId) const;
    /// The token the device issued; none for a forgotten device.
    std::optional<QString> memberTokenFor(const QString &deviceId) const;
    /// A token this computer issued is kept for the device, also the one a
    /// forgotten device keeps to sign its unlink notice.
    bool keepsTokenFor(const QString &deviceId) const;
    QStringList linkedDeviceIds() const;
    int linkedDeviceCount() const;
    bool canLinkMore() const;
    bool removedByUser(const QString &deviceId) const;
    /// A notice is owed and younger than 30 days.
    bool owesUnlinkNotice(const QString &deviceId) const;
    /// The token that signs an owed notice, also for a forgotten device:
    /// the one the device issued to this computer, which it checks notes
    /// with, else the one this computer issued to it.
    std::optional<QString> unlinkNoticeTokenFor(const QString &deviceId) const;
    bool owesForget(const QString &deviceId) const;
    std::optional<int> highestSeenFrom(const QString &deviceId) const override;
    std::optional<RememberedVoiceInputs> lastVoiceInputsOf(const QString &deviceId) const;
    std::optional<QString> preferredVoiceInputOf(const QString &deviceId) const override;
    /// None for a device without an entry or whose entry was forgotten.
    std::optional<qint64> latestNoteTimeFrom(const QString &deviceId) const override;

    /// The device's token: the one it has, else a new one, stored with the
    /// name (an empty one keeps the old name). None for an excluded id or
    /// when no random bytes could be had.
    std::optional<QString> remember(const QString &deviceId, const QString &name);
    /// A new token for the device, kept nowhere until `link` stores it; none
    /// when no random bytes could be had.
    std::optional<QString> newToken();
    /// Stores an agreed link at once: the token this computer issued with
    /// it replaces the old one, the device's token (when it sent one) too,
    /// and the device is linked, allowed again and owed no notice. False,
    /// and nothing changed, for an excluded id, a device without an entry,
    /// one that cannot be linked (a TV, no more than a screen's
    /// capabilities) or when five other devices are linked.
    bool link(const LinkTokens &tokens);
    /// Keeps the token the device issued to this computer.
    void rememberHost(const QString &deviceId, const QString &name, const QString &memberToken);
    /// Versions only rise; an unknown device gains an unlisted entry.
    void rememberVersion(const QString &deviceId, int version) override;
    /// Whether the device is linked now: only a listed device that can be
    /// linked (no TV, more than a screen's capabilities) while fewer than
    /// five are.
    bool promote(const QString &deviceId);
    /// Back to a screen; by the user, it is also removed and owed a notice.
    void demote(const QString &deviceId, bool byUser = true);
    /// A linked device, or one still owed a notice, keeps its tokens to sign
    /// that notice; any other becomes a tombstone.
    void forget(const QString &deviceId);
    void allowAgain(const QString &deviceId);
    /// A removed device comes back by a new code only when no token for it
    /// is left (with `eitherDirection`, neither token).
    void allowAgainByCode(const QString &deviceId, bool eitherDirection = false);
    void clearUnlinkNotice(const QString &deviceId);
    /// Takes back a token issued for a link offer that was never confirmed.
    void dropSpeculativeToken(const QString &deviceId);
    /// Adds capabilities and sets the kind (when given) of a known device.
    void note(const QString &deviceId, DeviceCapabilities capabilities, std::optional<DeviceKind> kind);
    /// Keeps the microphones of a successful report, for a device that is
    /// known and not removed. Saved without notifying.
    void rememberVoiceInputs(const QString &deviceId, const VoiceInputs &message);
    /// Saved without notifying; none clears the pick.
    void setPreferredVoiceInput(const QString &deviceId, const std::optional<QString> &inputId) override;
    /// Only rises, only for a device with an entry; saved without notifying.
    void rememberNoteTime(const QString &deviceId, qint64 issuedAtMs) override;

    struct Private;

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
