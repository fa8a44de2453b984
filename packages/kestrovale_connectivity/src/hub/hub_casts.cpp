// Casts to this computer: the cast queue, accepting and declining, the
// cast session's states, the lost timer and the end of a cast.
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/protocol_outcome.h"
#include "kestrovale/session/session_handshake_messages.h"
#include "connectivity_log.h"
#include "hub_state.h"

#include <chrono>
#include <exception>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {

namespace {

/// How long a dropped cast is waited for before it counts as lost.
constexpr auto castLostWait = 30s;

// Returns the first name that is more than whitespace, trimmed, or an empty string when there is
// none; acceptCastImpl tests for that empty result and falls back to the sender's id.
QString firstNonBlank(std::initializer_list<QString> names)
{
    for (const QString &name : names)
        if (!name.trimmed().isEmpty())
            return name.trimmed();
    return {};
}

// An exception_ptr can only be read by throwing it again and catching the result. It must not be
// null, which is why queueCastStep checks it before calling.
QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return u"unknown failure"_s;
    }
}

} // namespace

std::optional<QString> ConnectivityHub::castingDeviceId() const
{
    return d->castHostId;
}

bool ConnectivityHub::acceptingCast() const
{
    return d->acceptingCast;
}

// Set when a cast being shown loses its carrier, and empty again once the session reconnects or
// the cast is cleared.
std::optional<QDateTime> ConnectivityHub::castLostDeadline() const
{
    return d->castLostDeadline;
}

QString ConnectivityHub::castSourceName() const
{
    return d->castHostName;
}

// Ends the wait for a dropped cast as the timer itself would. It does nothing unless a wait is
// running, a timer id of 0 meaning that none is.
void ConnectivityHub::castLostElapsed()
{
    State &s = *d;
    if (!s.castLostTimer || !s.castSession)
        return;
    s.cancelCastLostTimer();
    detach(s.onCastEnded(s.castSession, true), u"ending a lost cast"_s);
}

// Declines at either stage. With a cast session present, leaving is enough; while the join is
// still under way there is no cast session yet, so clearing castHostId is the sign acceptCastImpl
// looks for after its join.
QCoro::Task<void> ConnectivityHub::declineCast()
{
    State &s = *d;
    // Both values are copied before the await, because the cast's state may be cleared or belong
    // to another cast when leave() returns.
    const bool wasPaired = s.castWasPaired;
    const std::optional<QString> host = s.castHostId;
    if (!s.castSession) {
        s.castHostId.reset();
        if (host)
            s.saidGoodbye.insert(*host);
    }
    const std::shared_ptr<bool> living = s.alive;
    auto leaving = s.leave();
    co_await leaving;
    // A device that already held a token before this cast keeps its pairing; past this point only
    // a pairing that the declined cast brought is forgotten.
    if (!*living || !host || wasPaired)
        co_return;
    qCInfo(connectivityLog).noquote()
        << u"[cast-in] "_s + *host + u": declined — its new pairing is taken back"_s;
    if (d->settings.knownDevices)
        d->settings.knownDevices->forget(*host);
    Q_EMIT changed();
}

// Runs cast steps one at a time in the order they were queued. Each step holds the one-shot of the
// step before it and completes its own at the end: with A and then B queued, B waits for A's, and
// a step queued after them waits for B's.
void ConnectivityHub::State::queueCastStep(const QString &what, std::function<QCoro::Task<void>()> step)
{
    // The old tail becomes what this step waits for, and a new one takes its place at once, so a
    // step queued before this one starts still lines up behind it.
    std::shared_ptr<QueuedOneShot<bool>> previous = std::exchange(castQueueTail,
                                                                  QueuedOneShot<bool>::make(q));
    // A step starts on a later turn of the event loop: what queued it (a
    // session's own signal) ends first, however the step tears it down.
    const std::shared_ptr<QueuedOneShot<bool>> turn = QueuedOneShot<bool>::make(q);
    QMetaObject::invokeMethod(
        q, [turn] { turn->complete(true); }, Qt::QueuedConnection);
    // All the coroutine needs comes in as parameters, which are kept in its frame. Captures would
    // live in the temporary lambda and be gone after the first suspension.
    detach(
        [](std::shared_ptr<QueuedOneShot<bool>> later, std::shared_ptr<QueuedOneShot<bool>> before,
           std::shared_ptr<QueuedOneShot<bool>> done, std::shared_ptr<bool> living, QString named,
           std::function<QCoro::Task<void>()> run) -> QCoro::Task<void> {
            // The next step starts when this one ended, however it ended.
            struct Finish {
                std::shared_ptr<QueuedOneShot<bool>> shot;
                // Completing in the destructor covers the early return as well as the normal end;
                // a step that skipped it would leave every later step waiting.
                ~Finish() { shot->complete(true); }
            } finish{std::move(done)};
            {
                auto waiting = later->wait();
                co_await waiting;
            }
            if (before) {
                auto waiting = before->wait();
                co_await waiting;
            }
            // The hub may have been destroyed during the waits, and the queued steps use it
            // through a captured this.
            if (!*living)
                co_return;
            std::exception_ptr failure;
            try {
                auto running = run();
                co_await running;
            } catch (...) {
                failure = std::current_exception();
            }
            // A failure stops here as a warning, so it neither reaches the event loop nor keeps
            // the next step from running.
            if (failure)
                qCWarning(connectivityLog).noquote()
                    << u"[cast-in] "_s + named + u" failed: "_s + failureText(failure);
        }(turn, std::move(previous), castQueueTail, alive, what, std::move(step)),
        u"a cast step"_s);
}

// Queues the join behind whatever cast step is running. The fields are copied out of the request
// because the step runs on a later turn, when the reference may no longer be valid.
void ConnectivityHub::State::answerScreenCall(const ScreenCallRequest &request)
{
    qCInfo(connectivityLog).noquote()
        << u"[screen-call] answered "_s + request.deviceId + u": joining as its screen"_s;
    const QString callerId = request.deviceId;
    const SessionInvite offer = request.invite;
    const QString callerName = request.name;
    queueCastStep(u"a screen call from "_s + callerId,
                  [this, callerId, offer, callerName]() -> QCoro::Task<void> {
                      const std::shared_ptr<bool> living = alive;
                      // The removal marks and tokens are read just below, so the known devices
                      // have to be loaded first.
                      auto loading = knownDevicesLoaded();
                      co_await loading;
                      if (!*living)
                          co_return;
                      if (const std::shared_ptr<SecureKnownDevicesStore> store = settings.knownDevices) {
                          // A call lets a removed device back only when it holds no token
                          // either way, as a new code would.
                          store->allowAgainByCode(callerId, true);
                          if (store->removedByUser(callerId)) {
                              qCInfo(connectivityLog).noquote() << u"[screen-call] declined "_s + callerId
                                      + u": removed, and a token is still kept"_s;
                              co_return;
                          }
                      }
                      auto accepting = acceptCast(callerId, offer, callerName);
                      co_await accepting;
                  });
}

// Wraps acceptCastImpl so that acceptingCast is true for just as long as the attempt runs, however
// it ends, with a change announced at both ends. The arguments are taken by value because they
// must outlive the suspensions.
QCoro::Task<void> ConnectivityHub::State::acceptCast(QString senderId, SessionInvite offer,
                                                     QString callerName)
{
    const std::shared_ptr<bool> living = alive;
    acceptingCast = true;
    Q_EMIT q->changed();
    std::exception_ptr failure;
    try {
        auto accepting = acceptCastImpl(senderId, std::move(offer), std::move(callerName));
        co_await accepting;
    } catch (...) {
        // The exception is held until the flag is reset and the change announced, then thrown on
        // to the cast queue, which logs it.
        failure = std::current_exception();
    }
    if (!*living)
        co_return;
    acceptingCast = false;
    // A cast that failed half-way leaves no caster behind.
    if (failure && castHostId == senderId && !castSession)
        castHostId.reset();
    Q_EMIT q->changed();
    if (failure)
        std::rethrow_exception(failure);
}

// Takes a cast in a fixed order: ignore a repeat, refuse a version, leave the current session,
// load the known devices, note the caster, join. After each await it checks that the hub still
// lives, and after the join also that the cast is still wanted.
QCoro::Task<void> ConnectivityHub::State::acceptCastImpl(QString senderId, SessionInvite offer,
                                                         QString callerName)
{
    const std::shared_ptr<bool> living = alive;
    const std::shared_ptr<SecureKnownDevicesStore> store = settings.knownDevices;
    const std::optional<KnownDeviceRecord> stored = store ? store->record(senderId) : std::nullopt;
    // The offer's own name comes first, then the caller's, the stored one and the host address. An
    // offer named "  " from a caller named "Desk " gives "Desk".
    QString name = firstNonBlank({offer.name.value_or(QString()), callerName,
                                  stored ? stored->name : QString(), offer.host});
    if (name.isEmpty())
        name = senderId;

    // A second offer for the session already running would otherwise tear it down and join it
    // again. An offer without a session id cannot be matched, so it goes on to a fresh join.
    if (castSession && castSession == control.session() && castHostId == senderId && offer.sessionId
        && castSessionId == offer.sessionId && !isTerminal(castSession->connectionState())) {
        qCInfo(connectivityLog).noquote() << u"[cast-in] "_s + senderId + u": already casting this session"_s;
        co_return;
    }
    // Version 0 skips this check. The refusal comes before leave(), so an offer that cannot be
    // used does not end the session in progress.
    if (offer.version != 0 && isRefusal(protocolOutcomeFor(offer.version))) {
        qCInfo(connectivityLog).noquote() << u"[cast-in] "_s + senderId + u" refused: speaks v"_s
                + QString::number(offer.version) + u", this build v"_s
                + QString::number(sessionProtocolVersion);
        co_return;
    }
    {
        auto leaving = leave();
        co_await leaving;
    }
    if (!*living)
        co_return;
    // A device that casts again is no longer treated as gone; onCastEnded and declineCast may set
    // the goodbye mark anew.
    hungUp.remove(senderId);
    saidGoodbye.remove(senderId);
    {
        auto loading = knownDevicesLoaded();
        co_await loading;
    }
    if (!*living)
        co_return;
    // Read before the join, since the join may bring a new pairing. declineCast uses it to tell an
    // old pairing from one it has to take back.
    castWasPaired = store && (store->memberTokenFor(senderId) || store->tokenFor(senderId));
    // Set before the join so that a decline can clear it meanwhile; the comparison after the join
    // then fails and the session is left.
    castHostId = senderId;
    castHostName = name;
    // Must be false here, or onCastConnected would take the new cast for one already shown and not
    // announce it.
    castShowing = false;
    callBackHolds.remove(senderId);

    HostControl::Join join{.address = offer.webSocketUri(),
                           .credential = offer.joinCredential(),
                           .role = SessionRole::display,
                           .relay = offer.relay,
                           .lanFirst = !offer.relayFirst};
    auto joining = joinAs(std::move(join), name, senderId);
    const bool joined = co_await joining;
    if (!*living)
        co_return;
    if (!joined) {
        qCInfo(connectivityLog).noquote() << u"[cast-in] "_s + senderId
                + u": join failed: no carrier opened or the host did not welcome this computer"_s;
        // Only this attempt's own mark is cleared; during the join a decline may already have
        // removed it.
        if (castHostId == senderId && !castSession)
            castHostId.reset();
        maybeAutoReconnect();
        Q_EMIT q->changed();
        co_return;
    }
    TransportMemberSession *session = castSession.data();
    // Another session may have taken over while this one joined, and it must not be disturbed.
    if (!session || session != control.session())
        co_return;
    if (castHostId != senderId) {
        qCInfo(connectivityLog).noquote()
            << u"[cast-in] "_s + senderId + u": declined while joining — leaving"_s;
        auto leaving = leave();
        co_await leaving;
        co_return;
    }
    // Noted only once the join has succeeded. The repeat check above and the list of ended
    // sessions in onCastEnded both rely on it.
    castSessionId = offer.sessionId;
    qCInfo(connectivityLog).noquote() << u"[cast-in] "_s + senderId + u": joining as a screen"_s;
    Q_EMIT q->changed();
    // The welcome came before the join ended: its state is taken as the
    // listener would have taken it.
    castSessionState(session, session->connectionState());
}

// Sorts the session's states three ways: connected shows or resumes the cast, a terminal state
// queues its end, and anything else starts the wait for a dropped carrier. States from a session
// that is no longer the cast's are ignored.
void ConnectivityHub::State::castSessionState(TransportMemberSession *session, SessionConnectionState state)
{
    if (!session || castSession.data() != session)
        return;
    if (state == SessionConnectionState::connected) {
        cancelCastLostTimer();
        castLostDeadline.reset();
        DeviceCapabilities caps{DeviceCapability::textVersions};
        // Without the window service no strip window can be opened here.
        if (screenChoices.hostsStrips)
            caps = DeviceCapabilities{DeviceCapability::textVersions, DeviceCapability::strip,
                                      DeviceCapability::stripSubtitles};
        // Sent on every connect, also after a drop, because it stands before the check in
        // onCastConnected that stops a second showing.
        session->sendMedia(ScreenCapabilities{.caps = caps});
        sayOwnStrip();
        onCastConnected(*session);
        Q_EMIT q->changed();
        return;
    }
    if (isTerminal(state)) {
        // The session may be deleted before the queued step has its turn; the pointer is then null
        // and onCastEnded returns at once.
        QPointer<TransportMemberSession> ended(session);
        queueCastStep(u"the end of a cast"_s, [this, ended] { return onCastEnded(ended); });
        return;
    }
    // The carrier dropped: the caster has a while to come back.
    if (!castShowing || castLostTimer)
        return;
    // The deadline is the wall-clock time for others to read, while the timer below does the
    // ending. A drop at 12:00:00 gives 12:00:30 UTC.
    castLostDeadline = QDateTime::fromMSecsSinceEpoch(wallNowMs(), Qt::UTC)
                           .addMSecs(
                               std::chrono::duration_cast<std::chrono::milliseconds>(castLostWait).count());
    const std::shared_ptr<bool> living = alive;
    QPointer<TransportMemberSession> dropped(session);
    castLostTimer = settings.timers->singleShot(castLostWait, [this, living, dropped] {
        if (!*living)
            return;
        // The timer has fired, so its id is cleared; a leftover id would make the next drop look
        // as if a wait were already running.
        castLostTimer = 0;
        if (dropped && castSession == dropped)
            detach(onCastEnded(dropped, true), u"ending a lost cast"_s);
    });
    Q_EMIT q->changed();
}

// Runs its body once per cast. A reconnect after a drop finds castShowing set and returns, so the
// bridge is not started twice and castArrived is not repeated.
void ConnectivityHub::State::onCastConnected(TransportMemberSession &session)
{
    if (castShowing)
        return;
    castShowing = true;
    startCastBridge(session);
    // Remembers whether a display was there at all, so that checkCastScreens leaves only when one
    // has gone away.
    castShownHere = q->hasLocalDisplay();
    qCInfo(connectivityLog).noquote()
        << u"[cast-in] "_s + castHostId.value_or(QString()) + u": showing the cast"_s;
    if (castHostId)
        Q_EMIT q->castArrived(*castHostId, castHostName);
}

// Stops the timer only. Callers that also want the deadline gone reset castLostDeadline
// themselves.
void ConnectivityHub::State::cancelCastLostTimer()
{
    if (castLostTimer)
        settings.timers->cancel(std::exchange(castLostTimer, 0));
}

// Resets the cast's state here without leaving the session. Callers that still need the caster's
// id must copy it first, as onCastEnded does.
void ConnectivityHub::State::clearCast()
{
    castSession.clear();
    castHostId.reset();
    castSessionId.reset();
    castShowing = false;
    castShownHere = false;
    cancelCastLostTimer();
    castLostDeadline.reset();
    stopCastVoice();
    stopCastBridge(true);
}

// Ends a cast once: clearCast empties castSession, so a second call for the same session returns
// at the first check.
QCoro::Task<void> ConnectivityHub::State::onCastEnded(QPointer<TransportMemberSession> session, bool lost)
{
    if (!session || castSession != session)
        co_return;
    const std::shared_ptr<bool> living = alive;
    const std::optional<QString> byeReason = session->byeReason();
    // A lost cast or a host that closed is called back. Any other goodbye, or none, marks the
    // caster as having left.
    const bool callBack = lost || byeReason == u"host closed"_s;
    const std::optional<QString> host = castHostId;
    if (castHostId && castSessionId)
        endedSessions[*castHostId].insert(*castSessionId);
    // Compared before anything is cleared: if the control has moved on to another session, leave()
    // would end the wrong one.
    const bool joined = session.data() == control.session();
    // Cleared before leaving, so states the session reports on its way out are ignored by
    // castSessionState.
    clearCast();
    if (joined) {
        auto leaving = leave();
        co_await leaving;
        if (!*living)
            co_return;
    }
    if (host) {
        if (callBack)
            holdCallBack(*host);
        else
            saidGoodbye.insert(*host);
        qCInfo(connectivityLog).noquote() << u"[cast-in] "_s + *host + u": cast ended ("_s
                + (lost ? u"lost"_s : byeReason.value_or(u"ended"_s)) + u") → "_s
                + (callBack ? u"calling it back"_s : u"standing by"_s);
    }
    // Comes after the caster has been held or marked, so the reconnect starts from the finished
    // state.
    maybeAutoReconnect();
    Q_EMIT q->changed();
}

// Runs whenever the member list changes. A display present is noted, a display never seen is still
// waited for, and a display that was there and is gone ends the cast.
void ConnectivityHub::State::checkCastScreens()
{
    // Only while the cast's bridge runs.
    if (!castShowing)
        return;
    if (q->hasLocalDisplay()) {
        castShownHere = true;
        return;
    }
    if (!castShownHere)
        return;
    // Reset at once, so that further member changes before the queued step runs do not queue a
    // second leave.
    castShownHere = false;
    qCInfo(connectivityLog).noquote()
        << u"[cast-in] "_s + castHostId.value_or(QString()) + u": no screen shows the cast — leaving it"_s;
    QPointer<TransportMemberSession> shown = castSession;
    queueCastStep(u"leaving an unseen cast"_s, [this, shown]() -> QCoro::Task<void> {
        // Another cast may have replaced this one by the step's turn, and it must not be left in
        // its place.
        if (shown && castSession == shown) {
            auto leaving = leave();
            co_await leaving;
        }
    });
}

// Whole milliseconds since the epoch, with the rest cut off: 1,700,900 microseconds give 1,700.
qint64 ConnectivityHub::State::wallNowMs() const
{
    return settings.wallClock->currentUtc().microsecondsSinceEpoch() / 1000;
}

} // namespace kestrovale
