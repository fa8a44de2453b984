// The cast inbox of this computer: where paired devices drop the sealed
// dials that make it one of their screens, and the tokens that open them.
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

// Opens the inbox once. The member is set before the wait, so a second call during the start
// returns at once and does not wait for it.
QCoro::Task<void> ConnectivityHub::startCastInbox()
{
    State &s = *d;
    if (s.inbox)
        co_return;
    // "LAN only" is read once here: a change takes effect at the next open.
    const bool lanOnly = s.lanOnly();
    // With LAN only, both the presence address and its key are withheld, which leaves the inbox
    // nothing to reach the presence service with.
    const std::optional<QUrl> presenceBase = lanOnly ? std::nullopt : s.settings.relay.presenceBase();
    const std::optional<QString> presenceKey = lanOnly || s.settings.presenceKey.isEmpty()
        ? std::nullopt
        : std::optional(s.settings.presenceKey);
    const std::shared_ptr<SecureKnownDevicesStore> store = s.settings.knownDevices;
    s.inbox = std::make_unique<DesktopInviteInbox>(DesktopInviteInboxSettings{
        .presenceBase = presenceBase,
        .presenceKey = presenceKey,
        .advertiser = s.settings.inboxAdvertiser,
        .deviceId = s.settings.identity.id,
        .kind = s.settings.identity.kind,
        .deviceName = [this] { return d->settings.identity.name; },
        .capabilities = s.desktopCaps,
        .tokensFor = [this](const QString &senderId) { return d->castInboxTokensFor(senderId); },
        .loadTrust = [store]() -> QCoro::Task<void> {
            // The store is captured by its shared pointer, so it stays valid for a load that
            // outlasts the hub. Without a store there is nothing to load.
            if (store) {
                auto loading = store->load();
                co_await loading;
            }
        },
        .onInvite = [this](const SessionInvite &invite,
                           const QString &senderId) { d->onCastInvite(invite, senderId); },
        .guard = s.dialGuard(),
        .listenAddress = QHostAddress::AnyIPv4,
        .timers = s.settings.timers,
        .clock = s.settings.clock,
    });
    const std::shared_ptr<bool> living = s.alive;
    DesktopInviteInbox *opening = s.inbox.get();
    auto starting = opening->start();
    co_await starting;
    // The hub may be gone once the start has ended, and then it must not signal.
    if (*living)
        Q_EMIT changed();
}

// Takes the inbox out of the hub before waiting, so castInboxPort reports none at once and a new
// start is not blocked by the one still closing. The local pointer keeps it alive until its stop
// has finished.
QCoro::Task<void> ConnectivityHub::stopCastInbox()
{
    std::unique_ptr<DesktopInviteInbox> closing = std::move(d->inbox);
    if (!closing)
        co_return;
    const std::shared_ptr<bool> living = d->alive;
    auto stopping = closing->stop();
    co_await stopping;
    if (*living)
        Q_EMIT changed();
}

// None while the inbox is closed, and also when the open inbox has no LAN port.
std::optional<int> ConnectivityHub::castInboxPort() const
{
    return d->inbox ? d->inbox->lanPort() : std::nullopt;
}

// A guard from the settings takes precedence. Otherwise one is made on first use and kept with the
// hub, so closing and reopening the inbox goes on with the same guard rather than a fresh one.
std::shared_ptr<SealedDialReplayGuard> ConnectivityHub::State::dialGuard()
{
    if (settings.dialGuard)
        return settings.dialGuard;
    if (!ownDialGuard)
        ownDialGuard = std::make_shared<SealedDialReplayGuard>(
            SealedDialReplayGuard::Settings{.clock = settings.wallClock,
                                            .files = FileSystem::system(),
                                            .path = {}});
    return ownDialGuard;
}

// Gives up to two tokens for a sender, the member token before the issued one. An empty list means
// that there is no token to open its dial with.
QStringList ConnectivityHub::State::castInboxTokensFor(const QString &deviceId) const
{
    const std::shared_ptr<SecureKnownDevicesStore> store = settings.knownDevices;
    // A device the user removed gets none, even if the store still holds tokens for it.
    if (!store || store->removedByUser(deviceId))
        return {};
    QStringList tokens;
    if (const std::optional<QString> member = store->memberTokenFor(deviceId))
        tokens.append(*member);
    if (const std::optional<QString> issued = store->tokenFor(deviceId))
        tokens.append(*issued);
    return tokens;
}

void ConnectivityHub::State::onCastInvite(const SessionInvite &dialled, const QString &senderId,
                                          const QString &callerName)
{
    // The cast is accepted in a queued step rather than here, so the step holds copies of the
    // invite and both names instead of references that may have ended by then.
    queueCastStep(u"a cast from "_s + senderId, [this, dialled, senderId, callerName] {
        return acceptCast(senderId, dialled, callerName);
    });
}

} // namespace kestrovale
