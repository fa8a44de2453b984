#pragma once

#include "kestrovale/speech/speech_model_host.h"

#include "kestrovale/core/one_shot.h"

#include <QSet>

#include <deque>
#include <vector>

// The model host's inner records: residents, requests and leases, all on
// the host's event loop.

namespace kestrovale {

class HostLease;

/// One loaded (or loading) recogniser: one worker thread over one load.
struct Resident {
    SpeechModelSpec spec;
    ToneLoad load;
    ResidentState state = ResidentState::spawning;
    qint64 createdUs = 0;
    std::optional<qint64> quitAskedUs;
    std::unique_ptr<InboxReceiver<ToneWorkerReport>> port;
    std::unique_ptr<WorkerThread> thread;
    std::optional<Inbox<ToneCommand>> sendPort;
    bool loadSent = false;
    bool quitting = false;
    bool gone = false;
    bool broken = false;
    std::optional<TimerId> timer;
    std::shared_ptr<ModelRequest::State> pending;
    HostLease *lease = nullptr;
    qint64 leaseCounter = 0;
    std::optional<qint64> endingLease;
    std::optional<VoiceFocusSetup> keptFocus;
    std::function<void()> overdue;

    /// Serves a request for this load: not broken and the same load.
    bool serves(const ToneLoad &wanted) const { return !broken && load == wanted; }
};

struct ModelRequest::State {
    SpeechModelHost::Private *host = nullptr;
    SpeechModelSpec spec;
    ToneLoad load;
    ToneSessionPlan plan;
    std::function<void()> overdue;
    qint64 createdUs = 0;
    std::chrono::microseconds patience{0};
    std::optional<LeaseOutcome> outcome;
    std::unique_ptr<QObject> context;
    std::shared_ptr<QueuedOneShot<LeaseOutcome>> shot;
    std::vector<std::function<void(const LeaseOutcome &)>> settled;
    std::optional<TimerId> patienceTimer;
    std::weak_ptr<HostLease> granted;
    Resident *bound = nullptr;
    RequestBlocker blocker = RequestBlocker::holder;
    bool overBudget = false;
    bool done = false;
};

struct SpeechModelHost::Private {
    SpeechModelHost *q = nullptr;
    HostPolicy policy;
    ToneWorkerEntry entry;
    std::shared_ptr<MonotonicClock> clock;
    std::shared_ptr<TimerSource> timers;
    std::function<std::optional<qint64>()> memAvailable;

    std::vector<std::unique_ptr<Resident>> residents;
    /// Residents whose worker ended, destroyed on a later turn: the exit is
    /// handled inside their own port's handler.
    std::vector<std::unique_ptr<Resident>> ended;
    std::vector<std::shared_ptr<ModelRequest::State>> waiting;
    Resident *loadingSlot = nullptr;
    qint64 lastLoadEventUs = 0;
    QSet<QString> modelTripped;
    QSet<QString> focusTripped;
    bool pumping = false;
    bool pumpAgain = false;

    qint64 now() const { return clock->nowMicroseconds(); }
    /// At most this many worker threads live at once, leaked ones included.
    int threadCeiling() const { return policy.maxResidents + 1; }
    int liveThreads() const { return int(residents.size()); }
    /// No resident is being started or loaded, and the last load is settled.
    bool loadsSettled() const
    {
        return loadingSlot == nullptr && now() - lastLoadEventUs >= policy.settleDelay.count();
    }

    void note(HostEventKind kind, const QString &modelId, std::optional<QString> reason = std::nullopt,
              std::optional<qint64> ms = std::nullopt, std::optional<bool> reused = std::nullopt,
              std::optional<qint64> denoisers = std::nullopt);

    void pump();
    void serve(const std::shared_ptr<ModelRequest::State> &request);
    bool makeRoom();
    void start(const std::shared_ptr<ModelRequest::State> &request);
    void bind(const std::shared_ptr<ModelRequest::State> &request, Resident *resident);
    std::shared_ptr<ModelRequest::State> firstWaitingServedBy(const Resident *resident) const;

    void onReport(Resident *resident, ToneWorkerReport &&report);
    void onReply(Resident *resident, ToneReply &&reply);
    void portArrived(Resident *resident);
    void ready(Resident *resident);
    void loadFailure(Resident *resident, const QString &message);
    /// `reused`: served by a resident that was loaded already, without waiting for a start.
    void grant(Resident *resident, const std::shared_ptr<ModelRequest::State> &request, bool reused);
    void becomeIdle(Resident *resident);
    void askQuit(Resident *resident, const QString &reason);
    void portOverdue(Resident *resident);
    void quitOverdue(Resident *resident);
    void exited(Resident *resident);
    void markBroken(Resident *resident);
    void keepFocus(Resident *resident, const VoiceFocusSetup &setup);
    void dropFocus(Resident *resident, const QString &reason);

    /// Posts to the worker unless it is quitting or has no inbox yet.
    void sendToWorker(Resident *resident, ToneCommand command);
    void releaseLease(Resident *resident, HostLease *lease, bool reusable);

    void startTimer(Resident *resident, std::chrono::microseconds delay, std::function<void()> fire);
    void cancelTimer(Resident *resident);

    void patienceOver(const std::shared_ptr<ModelRequest::State> &request);
    void fail(const std::shared_ptr<ModelRequest::State> &request, LeaseFailure failure);
    void cancel(const std::shared_ptr<ModelRequest::State> &request);
    void complete(const std::shared_ptr<ModelRequest::State> &request, LeaseOutcome outcome);
    void withdraw(const ModelRequest::State *request);
    bool alive(const Resident *resident) const;
};

/// The host's lease: the engine's channel to one resident for one session,
/// with the watches that judge whether the worker keeps up.
class HostLease final : public ModelLease
{
public:
    HostLease(SpeechModelHost::Private *host, Resident *resident, qint64 number, bool reused, qint64 waitedMs,
              const ToneSessionPlan &plan);
    ~HostLease() override;

    QString modelId() const override { return m_modelId; }
    qint64 number() const override { return m_number; }
    bool reused() const override { return m_reused; }
    qint64 waitedMs() const override { return m_waitedMs; }
    void listen(Listener listener) override;
    void closeOutput() override;
    bool isOutputClosed() const override { return m_outputClosed; }
    void send(ToneCommand command) override;
    void sendAudio(QByteArray &&pcm, qint64 channels, qint64 sampleRate) override;
    void wantFocus(std::optional<VoiceFocusSetup> setup) override;
    void release(bool reusable = true) override;
    bool isReleased() const override { return m_released; }
    bool isGone() const override { return m_gone; }
    bool isStalled() const override { return m_stalled; }
    qint64 audioInFlightUs() const override { return m_ledger.inFlight(); }

    // The host's side.
    /// A worker reply for this session.
    void deliver(ToneReply &&reply);
    void deliverFault(WorkerFault &&fault);
    /// The worker ended (or the host went): nothing more reaches it.
    void workerGone();
    /// The host lets go of the lease at release.
    void detach() { m_resident = nullptr; }
    /// The host itself goes.
    void hostGone();
    std::optional<VoiceFocusSetup> focusToKeep() const;
    bool focusTripped() const { return m_focusTripped; }

private:
    struct BusySample {
        qint64 atUs = 0;
        qint64 workUs = 0;
        qint64 focusUs = 0;
        qint64 audioUs = 0;
    };

    void put(LeaseItem item);
    void drain();
    bool guarded() const;
    bool steady() const;
    void unsettle();
    void busyWatch(const ToneConsumed &consumed);
    void loadWatch(const ToneConsumed &consumed);
    void backlogWatch();
    void skipped(const ToneSkipped &skipped);
    void trip(const QString &reason);
    std::optional<VoiceFocusSetup> focusTarget() const;
    void pumpFocus();
    void focusApplied(const FocusApplied &applied);
    void report();
    qint64 now() const;

    SpeechModelHost::Private *m_host;
    Resident *m_resident;
    QString m_modelId;
    qint64 m_number;
    bool m_reused;
    qint64 m_waitedMs;

    Listener m_listener;
    std::deque<LeaseItem> m_waitingItems;
    bool m_outputClosed = false;
    bool m_draining = false;
    bool m_released = false;
    bool m_gone = false;
    bool m_stalled = false;

    ToneAudioLedger m_ledger;
    bool m_live;
    bool m_dictation;
    qint64 m_steadyFrom = 0;

    std::optional<VoiceFocusSetup> m_wanted;
    std::optional<VoiceFocusSetup> m_applied;
    std::optional<VoiceFocusSetup> m_inFlight;
    std::optional<qint64> m_pendingFocus;
    qint64 m_focusCounter = 0;
    std::optional<VoiceFocusSetup> m_failedSetup;
    std::optional<QString> m_failureReason;
    bool m_everWanted;
    bool m_focusTripped = false;
    bool m_modelTripped = false;
    std::optional<VoiceFocusReport> m_lastReport;

    std::deque<BusySample> m_busySamples;
    qint64 m_workSum = 0;
    qint64 m_focusSum = 0;
    qint64 m_audioSum = 0;
    std::optional<qint64> m_firstSampleUs;
    std::optional<qint64> m_busySinceUs;
    std::optional<qint64> m_backlogSinceUs;
    std::deque<qint64> m_skipTimes;
    qint64 m_loadWorkUs = 0;
    qint64 m_loadFocusUs = 0;
    qint64 m_loadAudioUs = 0;
    bool m_fresh = true;
};

} // namespace kestrovale
