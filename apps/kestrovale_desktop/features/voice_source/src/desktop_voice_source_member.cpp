/*
 * Lets this computer be the listening device for a read that another device leads. Session signals
 * bring the leader's orders, scripts and play state; `followOrder` joins order and script, and
 * `syncListening` starts or stops a follow controller accordingly. Words the controller reaches
 * come back through `onWord` and leave as spaced progress messages, while its failures pass
 * through `handleFollowChange` and are retried or refused. A held cause blocks listening until
 * `withdraw`, or a new connection, clears it. Nothing is sent or signalled once `dispose` has
 * begun.
 */
#include "kestrovale/voice_source/desktop_voice_source_member.h"

#include "kestrovale/desktop_engine/engine_lifecycle.h"
#include "kestrovale/domain/script_reseed.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/prompter/prompter_script.h"
#include "kestrovale/prompter/script_wire.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"

#include <QPointer>

#include <atomic>
#include <climits>
#include <vector>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QStringView defaultLanguage = u"en";

std::atomic<quint64> readTagCounter{0};

// Causes that may go away by themselves. They are dropped when the leader switches this source
// off, when the read stops playing or when the microphones change; other causes outlive these
// events.
bool isPassing(VoiceCause cause)
{
    return cause == VoiceCause::microphoneBusy || cause == VoiceCause::recogniserStopped
        || cause == VoiceCause::noConnection;
}

// Reduces a cause to the coarse reason sent beside its exact wire name. Causes without a word of
// their own, such as `languageUnavailable` or `noConnection`, go out as "engine"; no cause gives
// no reason.
std::optional<QString> refusalOf(const std::optional<VoiceCause> &cause)
{
    if (!cause)
        return std::nullopt;
    switch (*cause) {
    case VoiceCause::permission:
    case VoiceCause::speechPermission:
        return u"permission"_s;
    case VoiceCause::microphoneBusy:
        return u"busy"_s;
    default:
        return u"engine"_s;
    }
}

} // namespace

struct DesktopVoiceSourceMember::Private {
    DesktopVoiceSourceMember *q;
    DesktopVoiceSourceMemberSettings settings;
    QString readTag = u"voice_source:"_s + QString::number(++readTagCounter);

    std::optional<VoiceSourceSet> order;
    // Counts orders to stop as well as to listen, so the delayed teardown in `refuse` can tell
    // that an order came in between.
    quint64 ordersReceived = 0;
    bool active = false;
    std::optional<VoiceCause> cause;
    bool deaf = false;
    bool playing = false;

    std::optional<PrompterScript> script;
    std::optional<QString> rev;
    QString language = defaultLanguage.toString();

    std::unique_ptr<PrompterFollowController> follow;
    ScopedConnection followChanges;
    // Set while a follow change is handled, so changes raised by the handler's own calls, such as
    // pausing the controller, do not enter it again.
    bool inFollowChange = false;

    // `word` is a display word of the script, while `token` is the matching position on the wire;
    // `wordOfWirePosition` and `wirePositionOf` convert between them.
    int word = 0;
    std::optional<qint64> token;

    std::optional<qint64> lastSentToken;
    std::optional<qint64> lastSentAt;
    std::optional<TimerId> progressTimer;

    int retries = 0;
    std::optional<TimerId> retryTimer;
    // Raised when listening starts, stops or fails, so a retry armed earlier can see that it is
    // out of date.
    quint64 generation = 0;

    std::optional<TimerId> pollTimer;

    bool backgrounded = false;
    // The outer optional says whether a pause in the background was recorded, the inner one which
    // cause was held then, if any.
    std::optional<std::optional<VoiceCause>> causeAtPause;
    bool fellBackSeen = false;

    // Hash of the script whose languages were last sent for warming; a result for another hash is
    // ignored.
    std::optional<QString> warmHash;
    bool warmed = false;
    bool followWaitsForWarm = false;

    bool readHeld = false;
    bool disposed = false;

    std::vector<ScopedConnection> subscriptions;

    bool connected() const
    {
        return settings.session && settings.session->connectionState() == SessionConnectionState::connected;
    }

    void notify()
    {
        if (!disposed)
            Q_EMIT q->changed();
    }

    // ---- messages to the leader ------------------------------------------

    void sendInputs()
    {
        // `dispose` sets its flag before going idle, so clearing deafness there sends nothing to
        // the leader.
        if (disposed || !connected())
            return;
        std::optional<QString> causeWire;
        // A cause takes precedence over deafness. Deafness alone still goes out with `ok` true and
        // no refusal, because the microphone and the recogniser are working.
        if (cause)
            causeWire = wireName(*cause);
        else if (deaf)
            causeWire = wireName(VoiceCause::deaf);
        VoiceInputs message;
        if (settings.microphones) {
            message = settings.microphones->wire(!cause, causeWire, refusalOf(cause));
        } else {
            // Without a microphones object the leader still gets one input to pick, the system
            // entry.
            message = VoiceInputs{.ok = !cause, .why = refusalOf(cause), .vc = causeWire};
            message.inputs.append({DesktopVoiceMicrophones::systemId.toString(), QString(), true});
        }
        settings.session->sendMedia(message);
    }

    // Keeps sends at least `progressSpacing` apart. If the spacing were 200 ms and the last send
    // 50 ms ago, the next would go out in 150 ms; with no earlier send it goes at once.
    void queueProgress()
    {
        // One pending timer is enough: `sendProgress` reads `token` when it fires, so the newest
        // position goes out and those in between are skipped.
        if (progressTimer)
            return;
        const qint64 now = settings.clock->nowMicroseconds();
        const qint64 wait = lastSentAt
            ? std::chrono::microseconds(progressSpacing).count() - (now - *lastSentAt)
            : 0;
        if (wait <= 0) {
            sendProgress();
            return;
        }
        const QPointer<DesktopVoiceSourceMember> self(q);
        progressTimer = settings.timers->singleShot(std::chrono::microseconds(wait), [this, self] {
            if (!self)
                return;
            progressTimer.reset();
            sendProgress();
        });
    }

    void sendProgress()
    {
        // The token is recorded as sent only past this check, so a position held back while
        // disconnected does not count as sent.
        if (!active || !token || !rev || !connected() || token == lastSentToken)
            return;
        lastSentToken = token;
        lastSentAt = settings.clock->nowMicroseconds();
        settings.session->sendMedia(VoiceProgress{*rev, *token});
    }

    // ---- causes ----------------------------------------------------------

    void withdraw(const std::function<bool(VoiceCause)> &test)
    {
        // Clears the held cause only if the test accepts it, then tells the leader and the
        // observers. It does not start listening itself; that is left to `syncListening`.
        if (!cause || !test(*cause))
            return;
        cause.reset();
        sendInputs();
        notify();
    }

    // Gives up the current order because of a cause. The order is forgotten, so once the queued
    // teardown has run, listening again takes a new order from the leader.
    void refuse(VoiceCause refused)
    {
        cause = refused;
        deaf = false;
        order.reset();
        stopPoll();
        sendInputs();
        notify();
        // `becomeIdle` destroys the follow controller, and this can run inside that controller's
        // own `changed` signal, so the teardown waits for the event loop. It is skipped if another
        // order has arrived by then.
        const quint64 ordersThen = ordersReceived;
        const QPointer<DesktopVoiceSourceMember> self(q);
        QMetaObject::invokeMethod(
            q,
            [this, self, ordersThen] {
                if (self && !disposed && ordersReceived == ordersThen)
                    becomeIdle();
            },
            Qt::QueuedConnection);
    }

    // ---- listening -------------------------------------------------------

    void beginRead()
    {
        // A retry calls `startListening` again while the activity is still held; this check keeps
        // begin and end calls paired.
        if (readHeld)
            return;
        readHeld = true;
        if (settings.beginReadActivity)
            settings.beginReadActivity(readTag);
    }

    void endRead()
    {
        if (!readHeld)
            return;
        readHeld = false;
        if (settings.endReadActivity)
            settings.endReadActivity(readTag);
    }

    void startPoll()
    {
        if (pollTimer || !settings.microphones)
            return;
        // The microphones object is not owned here and may go before the timer is cancelled, hence
        // the guarded pointer.
        const QPointer<DesktopVoiceMicrophones> microphones(settings.microphones);
        pollTimer = settings.timers->periodic(microphonePoll, [microphones] {
            if (microphones)
                detach(microphones->refresh(), u"refreshing the microphones"_s);
        });
    }

    void stopPoll()
    {
        if (pollTimer)
            settings.timers->cancel(*pollTimer);
        pollTimer.reset();
    }

    void cancelRetry()
    {
        if (retryTimer)
            settings.timers->cancel(*retryTimer);
        retryTimer.reset();
    }

    // Also forgets what was last sent, so the first progress under the next order is neither
    // delayed nor taken for a repeat.
    void cancelProgress()
    {
        if (progressTimer)
            settings.timers->cancel(*progressTimer);
        progressTimer.reset();
        lastSentToken.reset();
        lastSentAt.reset();
    }

    // Needs a follow controller. Voice mode is selected before playing because `onWord` drops
    // words reached in any other mode.
    void startListening()
    {
        beginRead();
        if (follow->mode() != FollowMode::rirurOzari)
            follow->setMode(FollowMode::rirurOzari);
        follow->play();
        startPoll();
    }

    // Brings the controller in line with the leader's play state. It does nothing until there is
    // an active order, a script and a controller, so it can be called after any change to one of
    // them.
    void syncListening()
    {
        if (!follow || !active || !rev)
            return;
        if (playing) {
            // A pending retry counts as listening under way. Otherwise the next snapshot would
            // start the controller before the wait was over and set `retries` back to zero, and
            // the retry limit would never be reached.
            if (!follow->playing() && !retryTimer && !cause) {
                ++generation;
                retries = 0;
                startListening();
            }
        } else if (follow->playing() || retryTimer) {
            ++generation;
            cancelRetry();
            follow->pause();
            stopPoll();
            endRead();
        }
    }

    // Ends listening and drops the controller, but keeps `cause`, `script` and `rev`. A later
    // order for the same script can then build a new controller without reading the script again.
    void becomeIdle()
    {
        endRead();
        ++generation;
        cancelRetry();
        // Deafness belongs to the controller about to go, so the leader is told that it has ended.
        if (deaf) {
            deaf = false;
            sendInputs();
        }
        cancelProgress();
        stopPoll();
        if (follow) {
            // Disconnected first, so changes raised while the controller is disposed are not
            // handled as failures.
            followChanges.disconnect();
            follow->dispose();
            follow.reset();
        }
        if (active) {
            active = false;
            token.reset();
            notify();
        }
    }

    // ---- the leader's orders and script ----------------------------------

    void onConnection(SessionConnectionState state)
    {
        if (disposed)
            return;
        // A new session starts from this computer's own microphone choice.
        if (settings.microphones)
            settings.microphones->useRemoteInput(std::nullopt);
        if (state != SessionConnectionState::connected) {
            becomeIdle();
            return;
        }
        // An order from before the reconnection no longer counts; the leader has to send a new
        // one.
        order.reset();
        becomeIdle();
        // Reset directly, since `withdraw` would send the inputs before the microphone list has
        // been refreshed.
        cause.reset();
        detach(refreshThenSendInputs(q), u"announcing the microphones"_s);
    }

    // A QCoro task runs at once up to its first suspension, so `self` is still set at the start.
    // After the wait the member may be gone, which is why it is checked only there.
    static QCoro::Task<> refreshThenSendInputs(QPointer<DesktopVoiceSourceMember> self)
    {
        if (DesktopVoiceMicrophones *microphones = self->d->settings.microphones) {
            const auto refreshing = microphones->refresh();
            co_await refreshing;
        }
        if (self)
            self->d->sendInputs();
    }

    void onMessage(const SessionMessage &message)
    {
        if (disposed)
            return;
        if (const auto *received = std::get_if<VoiceSourceSet>(&message))
            onOrder(*received);
    }

    void onOrder(const VoiceSourceSet &received)
    {
        ++ordersReceived;
        // Applied even when the order switches this source off. An order without an input leaves
        // the one set earlier in place.
        if (received.in && settings.microphones)
            settings.microphones->useRemoteInput(received.in);
        // A passing cause is dropped with the order, while one such as a missing permission stays
        // reported.
        if (!received.on) {
            order.reset();
            becomeIdle();
            withdraw(isPassing);
            return;
        }
        order = received;
        // The first order after an idle spell clears whatever cause was held, so the device gets a
        // fresh try. A repeated order, such as one that only moves the reader, leaves the cause
        // alone.
        if (!active) {
            active = true;
            withdraw([](VoiceCause) { return true; });
        }
        // The order names the next word to hear, while `token` holds the last one heard: `pos` 5
        // gives 4, and `pos` 1 gives 0. Below 1 there is no position, and following starts at word
        // 0.
        token = received.pos >= 1 ? std::optional(received.pos - 1) : std::nullopt;
        notify();
        followOrder();
    }

    void onScript(const SessionScriptMessage &message)
    {
        if (disposed)
            return;
        // A language that was unavailable for the previous script says nothing about this one, so
        // that cause is dropped before the new script is warmed.
        if (message.hash != rev) {
            withdraw([](VoiceCause held) { return held == VoiceCause::languageUnavailable; });
            startWarm(message);
        }
        // An order may arrive before its script. `followOrder` then returns without effect, and
        // this call picks the order up.
        if (order && order->rev == message.hash)
            followOrder();
    }

    void startWarm(const SessionScriptMessage &message)
    {
        if (message.hash == warmHash)
            return;
        warmHash = message.hash;
        warmed = false;
        detach(warm(q, message), u"warming the script's languages"_s);
    }

    static QCoro::Task<> warm(QPointer<DesktopVoiceSourceMember> self, SessionScriptMessage message)
    {
        const Script script = scriptOfWire(message);
        // Use this reference only before the first `co_await`; afterwards the member, and its
        // settings with it, may be gone.
        auto &settings = self->d->settings;
        try {
            if (settings.warmLanguages) {
                const auto warming = settings.warmLanguages(script);
                co_await warming;
            } else {
                const auto warming = warmScriptLanguages({script});
                co_await warming;
            }
        } catch (...) {
            // Detection is only prepared ahead; following works without it.
        }
        // The result is dropped if the member has gone or a newer script has taken over
        // `warmHash`; otherwise the new script would pass for warmed too early.
        if (!self || self->d->disposed || self->d->warmHash != message.hash)
            co_return;
        Private &d = *self->d;
        d.warmed = true;
        if (d.followWaitsForWarm) {
            d.followWaitsForWarm = false;
            d.followOrder();
        }
    }

    // Applies the standing order once its script is here and warmed. `onOrder`, `onScript` and
    // `warm` all call it, each when one of the things it waits for may have arrived, and it
    // returns early while something is missing.
    void followOrder()
    {
        if (!order || disposed)
            return;
        const VoiceSourceSet standing = *order;
        const std::optional<SessionScriptMessage> last = settings.session->lastScript();
        const bool lastCarriesOrder = last && last->hash == standing.rev;
        if (rev != standing.rev && lastCarriesOrder) {
            startWarm(*last);
            // Warming can finish before `startWarm` returns, in which case following goes straight
            // on. Otherwise `warm` calls back here when done, and a failed warming counts as done
            // too.
            if (!warmed) {
                followWaitsForWarm = true;
                return;
            }
        }
        if (rev != standing.rev) {
            if (!lastCarriesOrder)
                return;
            script = prompterScriptOfWire(*last);
            const QString primary = scriptOfWire(*last).primaryLanguage();
            // A script without a primary language is followed in the default one.
            language = primary.isEmpty() ? defaultLanguage.toString() : primary;
            rev = standing.rev;
            if (follow) {
                follow->setLanguage(language);
                follow->replaceScript(*script);
            }
        }
        // `rev` is only ever set together with `script`, so there is a script to read here. The
        // 64-bit token is capped before the cast: 3,000,000,000 becomes 2,147,483,647 instead of
        // wrapping to a negative number.
        word = token ? wordOfWirePosition(*script, int(std::min<qint64>(*token, INT_MAX))) : 0;
        const bool existed = bool(follow);
        // Must come after `script`, `language` and `word` are set, because the new controller is
        // built from them.
        if (!existed)
            createFollow();
        follow->seekToWord(word, existed && follow->playing());
        if (follow->mode() != FollowMode::rirurOzari)
            follow->setMode(FollowMode::rirurOzari);
        notify();
        syncListening();
    }

    void onSnapshot(const SessionSnapshot &snapshot)
    {
        if (disposed)
            return;
        // Stored even without an order, so an order that arrives while the read is already playing
        // can start listening at once.
        playing = snapshot.playing;
        if (!playing)
            withdraw(isPassing);
        syncListening();
    }

    // ---- the follow controller -------------------------------------------

    void createFollow()
    {
        PrompterFollowControllerSettings made;
        made.createEngine = settings.createEngine;
        // Capturing `this` holds here because the controller is owned by this object and cannot
        // outlive it.
        made.currentWord = [this] { return word; };
        made.moveTo = [this](int reached) { onWord(reached); };
        made.preparePack = settings.preparePack;
        made.lastPreparationFailure = settings.lastPreparationFailure;
        if (settings.microphones) {
            const QPointer<DesktopVoiceMicrophones> microphones(settings.microphones);
            // Runs before the controller opens the microphone, so the choice made by the user or
            // the leader is applied first.
            made.beforeOpen = [microphones]() -> QCoro::Task<> {
                if (!microphones)
                    co_return;
                const auto applying = microphones->applyForVoice();
                co_await applying;
            };
            made.onListening = [microphones](const std::optional<CaptureReport> &capture) {
                if (microphones && capture && capture->device)
                    microphones->opened(*capture->device);
            };
        }
        // Reads `language` at the time of asking, so a script change that keeps the controller is
        // taken into account.
        made.engineAsked = [this] {
            return settings.engineName ? settings.engineName(language) : AsrEngine::none;
        };
        made.reportFault = settings.reportFault;
        made.configuration = settings.configuration;
        made.language = language;
        made.mode = FollowMode::rirurOzari;
        made.script = *script;
        made.faultSurface = FaultSurface::voiceSource;
        made.clock = settings.clock;
        made.timers = settings.timers;
        if (settings.lifecycle) {
            const QPointer<EngineLifecycle> lifecycle(settings.lifecycle);
            // A lifecycle object that has gone counts as being in the foreground, so it cannot
            // hold listening back.
            made.appResumed = [lifecycle] { return !lifecycle || lifecycle->foreground(); };
        }
        // Comes last, so the hook can replace any of the settings made above.
        if (settings.adjustController)
            settings.adjustController(made);
        follow = std::make_unique<PrompterFollowController>(std::move(made));
        followChanges = QObject::connect(follow.get(), &PrompterFollowController::changed, q,
                                         [this] { onFollowChanged(); });
    }

    void onWord(int reached)
    {
        if (!active || !script || !follow || follow->mode() != FollowMode::rirurOzari)
            return;
        word = reached;
        // A word was recognised, so a later failure gets the full number of retries again.
        retries = 0;
        const qint64 reachedToken = wirePositionOf(*script, reached);
        // A word that maps to the position already held moves `word` but sends nothing. This also
        // keeps the position given in an order from being echoed back to the leader.
        if (reachedToken == token)
            return;
        token = reachedToken;
        notify();
        queueProgress();
    }

    void onFollowChanged()
    {
        // While a cause is held the controller is on its way out, and its further changes must not
        // lead to a second refusal.
        if (!follow || cause || inFollowChange)
            return;
        inFollowChange = true;
        handleFollowChange();
        inFollowChange = false;
    }

    // Sorts a controller change into deafness, which is reported while listening goes on, a
    // failure worth retrying, or one that ends the order.
    void handleFollowChange()
    {
        const bool nowDeaf = follow->cause() == VoiceCause::deaf;
        if (nowDeaf != deaf) {
            deaf = nowDeaf;
            notify();
            sendInputs();
        }
        if (!active)
            return;
        const std::optional<VoiceCause> followCause = follow->cause();
        const bool voice = follow->mode() == FollowMode::rirurOzari;
        // Refused at once when following by voice, without the retries that other passing causes
        // get.
        if (followCause == VoiceCause::recogniserStopped && voice) {
            ++generation;
            cancelRetry();
            follow->pause();
            refuse(VoiceCause::recogniserStopped);
            return;
        }
        // A lost connection counts as a failure even if the controller has not entered a failure
        // phase.
        const bool failed = PrompterFollowController::isFailurePhase(follow->phase())
            || (followCause == VoiceCause::noConnection && voice);
        if (!failed || retryTimer)
            return;
        // A failure without a cause is taken as `languageUnavailable`, which is not passing and so
        // is refused without a retry.
        const VoiceCause failure = followCause.value_or(VoiceCause::languageUnavailable);
        const quint64 since = ++generation;
        // The first failure waits `firstRetry`, later ones `secondRetry`. Once `retries` reaches
        // `maxRetries` the same cause is refused instead. The read activity stays held during the
        // wait.
        if (isPassing(failure) && retries < maxRetries) {
            const std::chrono::seconds wait = retries == 0 ? firstRetry : secondRetry;
            ++retries;
            const PrompterFollowController *retried = follow.get();
            const QPointer<DesktopVoiceSourceMember> self(q);
            retryTimer = settings.timers->singleShot(wait, [this, self, since, retried] {
                if (!self)
                    return;
                retryTimer.reset();
                // Listening resumes only if nothing started, stopped or failed since, the read
                // still plays and the controller is the same one. `retried` is only compared,
                // never dereferenced, as that controller may be gone.
                if (generation == since && !disposed && playing && follow.get() == retried)
                    startListening();
            });
            follow->pause();
            return;
        }
        // Paused here because the teardown in `refuse` is delayed, and the controller would go on
        // listening until then.
        follow->pause();
        refuse(failure);
    }

    // ---- this computer ---------------------------------------------------

    void onLifecycle()
    {
        if (disposed || !settings.lifecycle)
            return;
        if (!settings.lifecycle->foreground()) {
            // Only the first notice of a background spell records the cause; later ones must not
            // overwrite it.
            if (!backgrounded)
                causeAtPause = cause;
            backgrounded = true;
            return;
        }
        if (!backgrounded)
            return;
        backgrounded = false;
        const std::optional<VoiceCause> recorded = causeAtPause.value_or(std::nullopt);
        causeAtPause.reset();
        // Only a cause held both on leaving and on returning is looked at again; one that arose in
        // the background stays.
        if (!recorded || recorded != cause)
            return;
        if (*recorded == VoiceCause::dictationOff) {
            withdraw([](VoiceCause held) { return held == VoiceCause::dictationOff; });
        } else if (*recorded == VoiceCause::permission || *recorded == VoiceCause::speechPermission) {
            detach(askGranted(q, *recorded), u"asking for the microphone"_s);
        }
    }

    static QCoro::Task<> askGranted(QPointer<DesktopVoiceSourceMember> self, VoiceCause refused)
    {
        if (!self->d->settings.microphoneGranted)
            co_return;
        std::optional<bool> granted;
        try {
            const auto asking = self->d->settings.microphoneGranted(self->d->language);
            granted = co_await asking;
        } catch (...) {
            co_return;
        }
        // No answer, a refusal or an exception leaves the cause standing. The test below also
        // keeps a different cause that was set during the wait.
        if (!self || self->d->disposed || granted != true)
            co_return;
        self->d->withdraw([refused](VoiceCause held) { return held == refused; });
    }

    void onMicrophones()
    {
        if (disposed || !settings.microphones)
            return;
        DesktopVoiceMicrophones &microphones = *settings.microphones;
        const bool fell = microphones.fellBack() || microphones.isMissing();
        const bool noUsableChoice = !microphones.inUse() || microphones.isMissing();
        // Acts only on the change into a fallback, so a microphone that stays missing through
        // several updates triggers one reselection, not one per update. If another usable
        // microphone is in use, the controller is left alone.
        if (fell && !fellBackSeen && follow && follow->playing() && noUsableChoice)
            follow->reselectEngine(false, std::nullopt, true);
        fellBackSeen = fell;
        withdraw(isPassing);
        sendInputs();
        notify();
    }
};

DesktopVoiceSourceMember::DesktopVoiceSourceMember(DesktopVoiceSourceMemberSettings settings, QObject *parent)
    : Observable(parent), d(std::make_unique<Private>(Private{.q = this, .settings = std::move(settings)}))
{
    Q_ASSERT(d->settings.session);
    if (!d->settings.clock)
        d->settings.clock = MonotonicClock::system();
    if (!d->settings.timers)
        d->settings.timers = TimerSource::system();
    MemberSession *session = d->settings.session;
    auto &subscriptions = d->subscriptions;
    subscriptions.emplace_back(connect(session, &MemberSession::connectionChanged, this,
                                       [this](SessionConnectionState state) { d->onConnection(state); }));
    subscriptions.emplace_back(connect(session, &MemberSession::messageReceived, this,
                                       [this](const SessionMessage &message) { d->onMessage(message); }));
    subscriptions.emplace_back(connect(session, &MemberSession::snapshotReceived, this,
                                       [this](const SessionSnapshot &snapshot) { d->onSnapshot(snapshot); }));
    subscriptions.emplace_back(connect(session, &MemberSession::scriptReceived, this,
                                       [this](const SessionScriptMessage &message) {
                                           d->onScript(message);
                                       }));
    if (d->settings.watchInstalledPacks) {
        subscriptions.emplace_back(d->settings.watchInstalledPacks(this, [this] {
            if (!d->disposed)
                d->withdraw([](VoiceCause held) { return held == VoiceCause::languageUnavailable; });
        }));
    }
    if (d->settings.lifecycle) {
        subscriptions.emplace_back(connect(d->settings.lifecycle, &Observable::changed, this,
                                           [this] { d->onLifecycle(); }));
    }
    if (d->settings.microphones) {
        subscriptions.emplace_back(connect(d->settings.microphones, &Observable::changed, this,
                                           [this] { d->onMicrophones(); }));
    }
    // A session that is already connected gives no signal for it, so the handler is called by hand
    // once the subscriptions are in place.
    if (d->connected())
        d->onConnection(SessionConnectionState::connected);
}

DesktopVoiceSourceMember::~DesktopVoiceSourceMember()
{
    dispose();
}

void DesktopVoiceSourceMember::dispose()
{
    if (d->disposed)
        return;
    // Set before going idle, so that no signal or message goes out during teardown, which may be
    // running from the destructor. The read activity is still ended.
    d->disposed = true;
    d->becomeIdle();
    d->subscriptions.clear();
    // Gives the microphone back to this computer's own choice, after the subscriptions are gone so
    // the change is not handled here.
    if (d->settings.microphones)
        d->settings.microphones->useRemoteInput(std::nullopt);
}

// True for an accepted order with a script even while the read is paused; it does not mean that
// the microphone is open.
bool DesktopVoiceSourceMember::listening() const
{
    return d->active && !d->cause && !d->deaf && d->script.has_value();
}

bool DesktopVoiceSourceMember::fellBack() const
{
    return d->settings.microphones
        && (d->settings.microphones->fellBack() || d->settings.microphones->isMissing());
}

// Names the leader only while the controller is playing in voice mode for it; a paused read or a
// held cause gives none.
std::optional<QString> DesktopVoiceSourceMember::microphoneInUseFor() const
{
    if (!d->active || d->cause || !d->follow || !d->follow->playing()
        || d->follow->mode() != FollowMode::rirurOzari)
        return std::nullopt;
    return d->settings.session->leaderName();
}

bool DesktopVoiceSourceMember::active() const
{
    return d->active;
}

std::optional<qint64> DesktopVoiceSourceMember::heardPosition() const
{
    return d->active ? d->token : std::nullopt;
}

std::optional<VoiceCause> DesktopVoiceSourceMember::cause() const
{
    return d->cause;
}

bool DesktopVoiceSourceMember::deaf() const
{
    return d->deaf;
}

// Null while idle. Callers must not keep the pointer, since `becomeIdle` destroys the controller.
const PrompterFollowController *DesktopVoiceSourceMember::follow() const
{
    return d->follow.get();
}

const QString &DesktopVoiceSourceMember::readTag() const
{
    return d->readTag;
}

} // namespace kestrovale
