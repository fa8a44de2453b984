// The cast inbox: the LAN inbox and the presence mailbox, opened under one
// guard, each retried until it opens.
#include "kestrovale/connectivity/desktop_invite_inbox.h"

#include "kestrovale/connectivity/mdns_session_advertiser.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/discovery_records.h"
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/invite_inbox.h"
#include "kestrovale/session/presence_mailbox.h"
#include "kestrovale/session/relay_backoff.h"
#include "kestrovale/session/reverse_dial_receiver.h"
#include "hub/connectivity_log.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Derives the key from the pair token and the room id, so one token gives a different key in each
// room. A URI without a room id gives no key.
std::optional<QString> roomKeyFrom(const QString &token, const QString &roomUri)
{
    const QString roomId = roomIdFromUri(QUrl(roomUri));
    if (roomId.isEmpty())
        return std::nullopt;
    return deriveSessionKey(token, roomId);
}

} // namespace

struct DesktopInviteInbox::State {
    explicit State(DesktopInviteInboxSettings given) : settings(std::move(given)) {}

    DesktopInviteInboxSettings settings;
    // Copied by each callback and coroutine that may run after this State is destroyed. They must
    // look at it before they touch a member.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool running = false;
    /// Counts starts and stops, so that a retry or an opening of an earlier
    /// run keeps out of the way.
    quint64 run = 0;
    // Declared before the receiver, which holds a raw pointer to it. Members are destroyed in
    // reverse order, so the receiver goes first.
    std::unique_ptr<InviteInbox> lanInbox;
    std::unique_ptr<PresenceMailbox> mailbox;
    /// What the mailbox handed over, once the trust has loaded.
    PresenceDialSource dials;
    std::unique_ptr<ReverseDialReceiver> receiver;
    std::unique_ptr<RelayBackoff> lanBackoff;
    std::unique_ptr<RelayBackoff> mailboxBackoff;
    TimerId lanRetry = 0;
    TimerId mailboxRetry = 0;

    // True only for the run that is on now. After start, stop and start the count is 3, so a retry
    // made for run 1 is turned away although the inbox is running again.
    bool current(quint64 of) const { return running && run == of; }
    // Zero stands for no timer. The id is cleared as it is handed over, so cancelling twice does
    // nothing the second time.
    void cancel(TimerId &timer)
    {
        if (timer)
            settings.timers->cancel(std::exchange(timer, 0));
    }
    QCoro::Task<void> loadTrust()
    {
        if (!settings.loadTrust)
            co_return;
        try {
            auto loading = settings.loadTrust();
            co_await loading;
        } catch (...) {
            // Dials are still opened with whatever tokens are in memory.
        }
    }
    /// One receiver over both sources: made anew when the LAN inbox opens,
    /// since it subscribes at construction.
    void receive()
    {
        // The old receiver lets go of its sources before the new one subscribes, so that a dial is
        // not handled by both.
        if (receiver)
            receiver->dispose();
        // The LAN pointer is still null when start calls this before the bind; the receiver then
        // has the mailbox's dials alone.
        receiver = std::make_unique<ReverseDialReceiver>(
            lanInbox.get(), &dials, settings.tokensFor, settings.guard, roomKeyFrom,
            [this](const SessionInvite &invite, const QString &senderId, const QString &) {
                // An invite that comes through after stop is dropped here.
                if (running && settings.onInvite)
                    settings.onInvite(invite, senderId);
            });
    }
    QCoro::Task<void> openLan(quint64 of);
    QCoro::Task<void> advertise(int port);
    QCoro::Task<void> openMailbox(quint64 of);
    void deliver(const ReceivedDial &dial);
};

// Makes one attempt to bind. A failure sets a timer for the next attempt and returns, so the
// caller never waits for the retries.
QCoro::Task<void> DesktopInviteInbox::State::openLan(quint64 of)
{
    if (!current(of) || lanInbox)
        co_return;
    const std::shared_ptr<bool> living = alive;
    InviteInbox::Options options{.timers = settings.timers,
                                 .clock = settings.clock,
                                 .readiness = [this]() -> QCoro::Task<> { return loadTrust(); }};
    Result<std::unique_ptr<InviteInbox>, QString> bound = InviteInbox::bind(
        settings.listenAddress, settings.tokensFor, settings.guard, std::move(options));
    if (!bound.ok()) {
        qCWarning(connectivityLog).noquote()
            << u"DesktopInviteInbox: bind failed, retrying: "_s + bound.error();
        cancel(lanRetry);
        // The run number travels with the retry, and the check at the top of this method ends it
        // if a stop came in between.
        lanRetry = settings.timers->singleShot(lanBackoff->next(), [this, living, of] {
            if (!*living)
                return;
            // The timer has fired, so its id must not be cancelled later.
            lanRetry = 0;
            detach(openLan(of), u"opening the cast inbox"_s);
        });
        co_return;
    }
    lanInbox = std::move(bound).value();
    // The receiver made by start knew no LAN inbox, so it is replaced now that there is one.
    receive();
    // The port is known only once the bind succeeded.
    auto advertising = advertise(lanInbox->port());
    co_await advertising;
}

// A failure here is only logged and not retried: the inbox stays open and takes dials from whoever
// knows its address.
QCoro::Task<void> DesktopInviteInbox::State::advertise(int port)
{
    // This copy keeps the advertiser alive across the await, after which nothing of the State is
    // used.
    const std::shared_ptr<MdnsSessionAdvertiser> advertiser = settings.advertiser;
    if (!advertiser)
        co_return;
    const QString name = settings.deviceName ? settings.deviceName() : QString();
    // An empty session id tells browsers this is an inbox, not a show.
    auto advertising = advertiser->advertise(SessionTxt::record(settings.capabilities, settings.deviceId,
                                                                settings.kind, name, QString()),
                                             advertisedInstanceName(AdvertisedService::inbox, name), port);
    const Result<void, MdnsFailure> advertised = co_await advertising;
    if (!advertised.ok())
        qCWarning(connectivityLog).noquote()
            << u"DesktopInviteInbox: advertise failed: "_s + advertised.error().message;
}

QCoro::Task<void> DesktopInviteInbox::State::openMailbox(quint64 of)
{
    if (!current(of) || mailbox || !settings.presenceBase || !settings.presenceKey)
        co_return;
    const std::shared_ptr<bool> living = alive;
    auto opening = PresenceMailbox::open(
        *settings.presenceBase, settings.deviceId, *settings.presenceKey,
        RelayLegOptions{.timers = settings.timers, .clock = settings.clock, .random = {}});
    Result<std::unique_ptr<PresenceMailbox>, QString> opened = co_await opening;
    // The State may be gone after the await, so this check has to come before any member is read.
    if (!*living)
        co_return;
    // A stop, or a stop and a new start, came while this was opening. The late mailbox is closed
    // and not stored, since it belongs to an earlier run.
    if (!current(of) || mailbox) {
        if (opened.ok()) {
            std::unique_ptr<PresenceMailbox> late = std::move(opened).value();
            auto closing = late->close();
            co_await closing;
        }
        co_return;
    }
    if (!opened.ok()) {
        qCWarning(connectivityLog).noquote()
            << u"DesktopInviteInbox: presence mailbox failed, retrying: "_s + opened.error();
        cancel(mailboxRetry);
        mailboxRetry = settings.timers->singleShot(mailboxBackoff->next(), [this, living, of] {
            if (!*living)
                return;
            mailboxRetry = 0;
            detach(openMailbox(of), u"opening the presence mailbox"_s);
        });
        co_return;
    }
    mailbox = std::move(opened).value();
    // The receiver subscribes to `dials` and not to the mailbox itself, so a mailbox can open or
    // be replaced without a new receiver.
    QObject::connect(mailbox.get(), &PresenceDialSource::dialReceived, &dials,
                     [this](const ReceivedDial &dial) { deliver(dial); });
}

// Holds a presence dial back until the trust has loaded, then hands it to the receiver, unless the
// inbox stopped or restarted meanwhile.
void DesktopInviteInbox::State::deliver(const ReceivedDial &dial)
{
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    detach(
        [](State *self, std::shared_ptr<bool> living, ReceivedDial received,
           quint64 of) -> QCoro::Task<void> {
            // The sender's tokens may still be loading.
            auto loading = self->loadTrust();
            co_await loading;
            if (*living && self->current(of))
                Q_EMIT self->dials.dialReceived(received);
        }(this, alive, dial, run),
        u"a presence dial"_s);
}

DesktopInviteInbox::DesktopInviteInbox(DesktopInviteInboxSettings settings)
    : d(std::make_unique<State>(std::move(settings)))
{
}

// A destructor cannot await, so it only cuts what could call back into the State. Closing the
// mailbox in order and withdrawing the advertisement are left to stop.
DesktopInviteInbox::~DesktopInviteInbox()
{
    *d->alive = false;
    d->cancel(d->lanRetry);
    d->cancel(d->mailboxRetry);
    if (d->receiver)
        d->receiver->dispose();
    if (d->mailbox)
        d->mailbox->disconnect(&d->dials);
}

QCoro::Task<void> DesktopInviteInbox::start()
{
    if (d->running)
        co_return;
    d->running = true;
    const quint64 of = ++d->run;
    // Fresh backoffs, so a restart does not inherit the long delays of the run before.
    d->lanBackoff = std::make_unique<RelayBackoff>(d->settings.timers);
    d->mailboxBackoff = std::make_unique<RelayBackoff>(d->settings.timers);
    // Made before the LAN opens, so that presence dials are served even while the bind keeps
    // failing.
    d->receive();
    const std::shared_ptr<bool> living = d->alive;
    // Held in locals because the inbox itself may be destroyed during the await.
    State *state = d.get();
    auto opening = state->openLan(of);
    co_await opening;
    if (!*living || !state->current(of))
        co_return;
    // Detached: start ends after the first LAN attempt and does not wait for the mailbox.
    if (state->settings.presenceBase && state->settings.presenceKey
        && !state->settings.presenceKey->isEmpty())
        detach(state->openMailbox(of), u"opening the presence mailbox"_s);
}

QCoro::Task<void> DesktopInviteInbox::stop()
{
    State *state = d.get();
    state->running = false;
    // Clearing `running` alone would let retries and openings of this run pass as current after
    // the next start.
    ++state->run;
    state->cancel(state->lanRetry);
    state->cancel(state->mailboxRetry);
    // Disposed before the mailbox and the LAN inbox it listens to are taken down.
    if (state->receiver) {
        state->receiver->dispose();
        state->receiver.reset();
    }
    const std::shared_ptr<bool> living = state->alive;
    // Moved out first, so that `mailboxOpen` answers false while the close is still awaited.
    if (std::unique_ptr<PresenceMailbox> mailbox = std::move(state->mailbox)) {
        mailbox->disconnect(&state->dials);
        auto closing = mailbox->close();
        co_await closing;
        if (!*living)
            co_return;
    }
    if (std::unique_ptr<InviteInbox> lan = std::move(state->lanInbox))
        lan->close();
    if (const std::shared_ptr<MdnsSessionAdvertiser> advertiser = state->settings.advertiser) {
        try {
            auto unadvertising = advertiser->stop();
            co_await unadvertising;
        } catch (...) {
            // The inbox is closed either way.
        }
    }
}

bool DesktopInviteInbox::isRunning() const
{
    return d->running;
}

// None until the bind succeeded, which may be some time after start.
std::optional<int> DesktopInviteInbox::lanPort() const
{
    return d->lanInbox ? std::optional<int>(d->lanInbox->port()) : std::nullopt;
}

// A mailbox that was opened can have lost its connection, so its presence alone is not enough.
bool DesktopInviteInbox::mailboxOpen() const
{
    return d->mailbox && d->mailbox->isConnected();
}

} // namespace kestrovale
