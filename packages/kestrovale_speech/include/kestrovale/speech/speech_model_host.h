#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/speech/resident_model_host.h"
#include "kestrovale/speech/speech_model_spec.h"
#include "kestrovale/speech/tone_messages.h"
#include "kestrovale/speech/tone_worker_loop.h"
#include "kestrovale/speech/voice_focus.h"
#include "kestrovale/core/worker_thread.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// The host of resident recognisers: it keeps loaded recogniser workers
// alive between listening sessions and leases each to one speech engine at
// a time. Everything here runs on the event loop of the thread that made
// the host; only the workers run elsewhere.

namespace kestrovale {

/// The host's tuning. The default allows 3 residents, the desktop 2.
struct HostPolicy {
    using Duration = std::chrono::microseconds;

    /// A new resident starts only while fewer than this many are alive (leaked ones aside).
    int maxResidents = 3;
    Duration idleGrace = std::chrono::seconds(2);
    /// How long a request may wait unbound before it is refused or admitted over the limit.
    Duration patience = std::chrono::seconds(8);
    /// Time a worker has to exit once asked to quit; then it is leaked.
    Duration quitDeadline = std::chrono::seconds(30);
    /// Sent as `staleAfterUs` with live (guarded, not dictation) sessions.
    Duration liveStaleAfter = std::chrono::milliseconds(1500);
    /// Audio in flight beyond which the worker counts as stalled.
    Duration stallBacklog = std::chrono::seconds(60);
    /// Work per audio time at or above which the worker counts as busy.
    double busyRatio = 0.95;
    Duration busyTripAfter = std::chrono::milliseconds(1500);
    /// The busy measurement's sliding window, and the least measured time before judging.
    Duration busyWindow = std::chrono::milliseconds(500);
    /// Busy time that trips a lease whose pack (or focus stage) tripped before in this host.
    Duration busyRetripAfter = std::chrono::seconds(1);
    /// Quiet time after a grant, a focus change, a reset or a pack load before the watches judge.
    Duration settleDelay = std::chrono::seconds(2);
    Duration backlogLimit = std::chrono::seconds(3);
    Duration backlogTripAfter = std::chrono::seconds(3);
    int skipRunsToTrip = 2;
    Duration skipWindow = std::chrono::seconds(15);

    /// The desktop's: 2 residents.
    static HostPolicy desktop();
};

enum class ResidentState { spawning, loading, idle, leased, stopping, leaked };

/// Why a waiting request is not served yet.
enum class RequestBlocker {
    holder, ///< the pack's resident is held, loading for another request, or quitting
    slot,   ///< another resident is being started or loaded
    room,   ///< no room under the resident limit
};

enum class HostEventKind {
    spawned,
    loadSent,
    ready,
    loadFailed,
    granted,
    released,
    quitSent,
    killed,
    exited,
    overdue,
    refused,
    overBudget,
    parked,
    audioSkipped,
    modelTooSlow,
    focusTooSlow,
    stalled,
    focusSent,
    focusApplied,
    focusKept,
    focusDropped,
};

/// The member's name: "spawned", "loadSent", ...
QString hostEventKindName(HostEventKind kind);

/// A diagnostic record of the host.
struct HostEvent {
    HostEventKind kind = HostEventKind::spawned;
    QString modelId;
    std::optional<QString> reason;
    std::optional<qint64> ms;
    std::optional<bool> reused;
    std::optional<qint64> denoisers;

    /// "granted nemotron 12ms reused": the kind, the pack id, then the fields present.
    QString toString() const;
    friend bool operator==(const HostEvent &, const HostEvent &) = default;
};

// ---- Failures of a request -------------------------------------------------

/// The pack stayed held (or blocked by another pack's start) past the patience.
struct ModelBusy {
    QString modelId;
    QString toString() const { return QStringLiteral("ModelBusy(") + modelId + QLatin1Char(')'); }
    friend bool operator==(const ModelBusy &, const ModelBusy &) = default;
};
/// The worker could not load the pack, or there is not the memory to start one.
struct ModelLoadFailed {
    QString message;
    /// The computer lacks the memory the pack needs to load; engines show it
    /// as "error_memory".
    bool outOfMemory = false;
    QString toString() const { return QStringLiteral("ModelLoadFailed(") + message + QLatin1Char(')'); }
    friend bool operator==(const ModelLoadFailed &, const ModelLoadFailed &) = default;
};
struct RequestCancelled {
    QString toString() const { return QStringLiteral("RequestCancelled()"); }
    friend bool operator==(const RequestCancelled &, const RequestCancelled &) = default;
};
using LeaseFailure = std::variant<ModelBusy, ModelLoadFailed, RequestCancelled>;
QString toString(const LeaseFailure &failure);

// ---- What a lease puts on its output besides the worker's replies -------------

/// The worker thread ended while the lease held it.
struct WorkerGone {};
/// The recogniser cannot keep up with real time.
struct ModelTooSlow {};
/// The voice-focus stage cannot keep up; the lease turned it off.
struct FocusTooSlow {};
/// The worker stopped taking audio; no more is sent.
struct WorkerStalled {};

/// One item of a lease's output: a worker reply (never `FocusApplied` or
/// `ToneSkipped`, which the lease consumes), the worker thread's uncaught
/// error, or one of the lease's own events.
using LeaseItem = std::variant<ToneReply, WorkerFault, WorkerGone, ModelTooSlow, FocusTooSlow, WorkerStalled,
                               AudioSkipped, WorkerLoad, VoiceFocusReport>;

/// A speech engine's exclusive channel to one resident worker for one
/// listening session. Destroying a lease that was not released releases it.
class ModelLease
{
public:
    using Listener = std::function<void(const LeaseItem &item)>;

    virtual ~ModelLease() = default;

    virtual QString modelId() const = 0;
    /// The session number the worker knows this lease by (1, 2, ... per resident).
    virtual qint64 number() const = 0;
    /// Served by a resident that was already loaded.
    virtual bool reused() const = 0;
    /// How long the request waited for the grant.
    virtual qint64 waitedMs() const = 0;

    /// The one listener of the output, called synchronously in order. What
    /// arrives before a listener is set waits for it.
    virtual void listen(Listener listener) = 0;
    /// Nothing more is delivered.
    virtual void closeOutput() = 0;
    virtual bool isOutputClosed() const = 0;

    /// Forwards a worker command unless released or gone; a `ToneReset`
    /// restarts the watches' settling first.
    virtual void send(ToneCommand command) = 0;
    /// Numbers the 16-bit PCM, sends it as `ToneAudio` and watches the
    /// backlog; nothing once released, gone or stalled.
    virtual void sendAudio(QByteArray &&pcm, qint64 channels, qint64 sampleRate) = 0;
    /// Voice focus with this setup, or off with none.
    virtual void wantFocus(std::optional<VoiceFocusSetup> setup) = 0;
    /// Ends the lease; a reusable release keeps the worker loaded for the
    /// next session. Releasing twice does nothing.
    virtual void release(bool reusable = true) = 0;

    virtual bool isReleased() const = 0;
    virtual bool isGone() const = 0;
    virtual bool isStalled() const = 0;
    /// Audio sent and not yet consumed, in microseconds.
    virtual qint64 audioInFlightUs() const = 0;
};

using LeaseOutcome = Result<std::shared_ptr<ModelLease>, LeaseFailure>;

/// One request for a lease, answered once with the lease or a failure.
class ModelRequest
{
public:
    ~ModelRequest();
    ModelRequest(const ModelRequest &) = delete;
    ModelRequest &operator=(const ModelRequest &) = delete;

    QString modelId() const;
    /// Completes with the lease or the failure; resumes from the event loop.
    QCoro::Task<LeaseOutcome> lease() const;
    /// The answer, once there is one.
    std::optional<LeaseOutcome> outcome() const;
    /// Called once with the answer, synchronously when it comes (at once
    /// when it came already).
    void onSettled(std::function<void(const LeaseOutcome &)> callback);
    /// A granted lease is released (reusable); an unanswered request fails
    /// with `RequestCancelled`.
    void cancel();

    bool isDone() const;
    /// Waiting for a resident that loads for it, without a time limit.
    bool isBound() const;
    RequestBlocker blocker() const;
    bool isOverBudget() const;

    struct State;
    explicit ModelRequest(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> m_state;
};

/// What the host runs on a new worker thread: it gets the resident's reply
/// inbox and returns what lives as long as the worker's loop.
using ToneWorkerEntry = std::function<std::shared_ptr<void>(Inbox<ToneWorkerReport> replies)>;

/// The recogniser worker (`toneWorkerMain`) as the host's entry point.
ToneWorkerEntry recogniserWorkerEntry(ToneWorkerEnvironment environment = {});

/// The kernel's "MemAvailable" of /proc/meminfo in bytes; none when unreadable.
std::optional<qint64> kernelMemAvailableBytes();

struct SpeechModelHostSettings {
    HostPolicy policy;
    ToneWorkerEntry entry = recogniserWorkerEntry();
    std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// Memory the kernel can give without swapping, in bytes; none: unknown
    /// (the start goes ahead).
    std::function<std::optional<qint64>()> memAvailable = kernelMemAvailableBytes;
};

/// One resident as diagnostics see it.
struct ResidentSnapshot {
    QString modelId;
    ResidentState state = ResidentState::spawning;
    /// The number of its latest lease, 0 before the first.
    qint64 leaseCount = 0;
    bool broken = false;
    bool keepsFocus = false;
};

/// Keeps loaded recognisers resident in worker threads named "speech-" and
/// the pack id, at most `maxResidents` at once, and leases each to one
/// engine at a time. Workers that do not stop in time are left running as
/// leaked (Linux cannot end a thread from outside); they are no longer
/// reused, but they still count against a ceiling of `maxResidents` + 1
/// live worker threads.
class SpeechModelHost final : public ResidentModelHost
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"SpeechModelHost";

    explicit SpeechModelHost(SpeechModelHostSettings settings = {});
    /// Asks every worker to quit (a load waiting on the probe gives up at
    /// once) and waits a moment; a worker still inside the speech library
    /// then runs on by itself until that call returns (`keepUntilEnded`).
    ~SpeechModelHost() override;

    /// Asks for a lease of `spec` loaded with `load`, for a session of
    /// `plan`. `overdue` is called if the worker of this grant later does not
    /// quit in time; `patience` replaces the policy's.
    std::shared_ptr<ModelRequest> request(const SpeechModelSpec &spec, const ToneLoad &load,
                                          const ToneSessionPlan &plan, std::function<void()> overdue = {},
                                          std::optional<std::chrono::microseconds> patience = std::nullopt);

    bool hasActiveResident(const QString &packId) const override;
    void evictIdle(const QString &reason, const QString &packId) override;
    /// Every idle resident, of any pack.
    void evictAllIdle(const QString &reason);
    /// Residents keeping a focus stage for another setup drop it.
    void focusSetupChanged(const std::optional<VoiceFocusSetup> &setup);
    /// The pack's focus stage (`focus`) or model tripped a lease in this host before.
    bool trippedBefore(const QString &packId, bool focus) const;

    const HostPolicy &policy() const;
    QList<ResidentSnapshot> residents() const;
    /// Worker threads started and not yet ended, leaked ones included.
    int liveWorkerThreads() const;
    int waitingRequestCount() const;

Q_SIGNALS:
    /// Each diagnostic event, while someone listens.
    void hostEvent(const kestrovale::HostEvent &event);

public:
    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
