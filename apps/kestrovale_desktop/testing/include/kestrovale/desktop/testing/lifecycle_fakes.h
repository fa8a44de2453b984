/*
 * Stands in for the pack store and the resident worker host, with the test deciding when a
 * transfer ends or a worker exits. An install, upgrade or replacement suspends its coroutine and
 * files it under the pack's id until finish() resumes it. Workers are put straight into a list;
 * evictIdle() merely marks them, and quitAsked() or exitBusy() later removes them and raises the
 * exit signal. Nothing here waits on real time, disk or processes.
 */
#pragma once

#include "kestrovale/speech/pack_store.h"
#include "kestrovale/speech/resident_model_host.h"

#include <QHash>
#include <QStringList>

#include <coroutine>
#include <memory>

namespace kestrovale::testing {

/// Packs on a pretend disk: installed or not, in a version; transfers end
/// when the test finishes them.
class LifecyclePackStore final : public PackStore
{
public:
    struct Pack {
        bool installed = false;
        std::optional<QString> version;
        bool outdated = false;
    };

    QHash<QString, Pack> packs;
    QStringList calls;

    /// Ends the running transfer of the pack; the pack then looks as `after`.
    void finish(const QString &id, Pack after)
    {
        // Set before the resume, because the resumed code runs inside this call and may ask at
        // once whether the pack is installed.
        packs[id] = after;
        // The entry is taken out first, so the resumed code can start a new transfer of the same
        // pack and keep its entry. An id without a transfer gives null, and then just the pack's
        // state changes.
        const auto transfer = m_transfers.take(id);
        if (transfer && transfer->waiting)
            std::exchange(transfer->waiting, {}).resume();
    }

    void setOverlay(QMap<QString, SpeechModelSpec>) override {}
    SpeechModelSpec effectiveSpec(const SpeechModelSpec &pack) const override { return pack; }
    bool isBundled(const SpeechModelSpec &) override { return false; }
    // An id the test never set reads as a default Pack: not installed, no version, not outdated.
    bool isInstalled(const SpeechModelSpec &pack) override { return packs.value(pack.id).installed; }
    std::optional<QString> installedVersion(const SpeechModelSpec &pack) override
    {
        return packs.value(pack.id).version;
    }
    std::optional<ModelRelease> installedRelease(const SpeechModelSpec &pack) override
    {
        const Pack state = packs.value(pack.id);
        // Needs both the flag and a version, whereas installedVersion() hands out the version
        // whatever the flag says.
        return state.installed && state.version ? pack.releaseNamed(*state.version) : std::nullopt;
    }
    bool isOutdated(const SpeechModelSpec &pack) override { return packs.value(pack.id).outdated; }
    std::optional<double> partialDownloadFraction(const SpeechModelSpec &) override { return std::nullopt; }
    QString pathOf(const QString &fileName, const SpeechModelSpec &pack) override
    {
        return pack.id + u'/' + fileName;
    }
    // Progress and stop check are ignored, so asking for a stop doesn't end the transfer; finish()
    // does.
    QCoro::Task<TransferResult> ensureInstalled(SpeechModelSpec pack, TransferProgress, StopCheck) override
    {
        return transfer(pack.id);
    }
    QCoro::Task<TransferResult> upgradeInstalled(SpeechModelSpec pack, TransferProgress, StopCheck) override
    {
        return transfer(pack.id);
    }
    QCoro::Task<TransferResult> replaceInstalled(SpeechModelSpec pack, TransferProgress, StopCheck) override
    {
        return transfer(pack.id);
    }
    Result<void, FileError> remove(const SpeechModelSpec &pack) override
    {
        packs[pack.id] = Pack{};
        return {};
    }
    QCoro::Task<Result<bool, FileError>> discardDamaged(SpeechModelSpec, std::function<bool()>) override
    {
        co_return false;
    }
    void removeSuperseded(const SpeechModelSpec &pack) override
    {
        // The one call written to `calls`.
        calls.append(u"removeSuperseded "_qs + pack.id);
    }
    void sweepStalePartials(const SpeechModelSpec &) override {}
    QCoro::Task<BundledVerdict> verifyBundled(SpeechModelSpec) override { co_return BundledVerdict{}; }
    std::optional<BundledVerdict> bundledVerdict(const SpeechModelSpec &) override { return std::nullopt; }

private:
    struct Transfer {
        std::coroutine_handle<> waiting;
    };
    struct Awaiter {
        std::shared_ptr<Transfer> transfer;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { transfer->waiting = handle; }
        void await_resume() const noexcept {}
    };
    // The id is taken by value because the caller's spec is gone once it returns the task. QCoro
    // tasks start at once, so the transfer is already filed when the caller gets its task.
    QCoro::Task<TransferResult> transfer(QString id)
    {
        auto running = std::make_shared<Transfer>();
        // Filed by id, one per pack: a second transfer of the same pack takes over the entry, and
        // finish() then resumes that later one.
        m_transfers.insert(id, running);
        Awaiter waiting{running};
        co_await waiting;
        // The result is default built whatever finish() was given, so the outcome shows in `packs`
        // alone.
        co_return TransferResult();
    }
    QHash<QString, std::shared_ptr<Transfer>> m_transfers;
};

/// Resident workers the test starts, makes busy or idle, and lets exit.
class FakeResidentHost final : public ResidentModelHost
{
public:
    struct Worker {
        QString packId;
        bool busy = false;
        bool quitSent = false;
    };

    QList<Worker> workers;
    QStringList events;

    bool hasActiveResident(const QString &packId) const override
    {
        for (const Worker &worker : workers) {
            if (worker.packId == packId)
                return true;
        }
        return false;
    }
    void evictIdle(const QString &reason, const QString &packId) override
    {
        // Noted even when no worker matches, so a test can see that the eviction was asked for.
        events.append(u"evictIdle "_qs + reason + u' ' + packId);
        for (Worker &worker : workers) {
            // Just a mark: the worker still counts as an active resident until quitAsked() removes
            // it. Busy workers stay unmarked.
            if (worker.packId == packId && !worker.busy)
                worker.quitSent = true;
        }
    }
    /// Idle workers that were asked to quit exit now.
    void quitAsked()
    {
        QStringList exited;
        workers.removeIf([&](const Worker &worker) {
            if (worker.quitSent)
                exited.append(worker.packId);
            // Decided by the mark alone, so a worker that turned busy after being asked leaves as
            // well.
            return worker.quitSent;
        });
        // Signalled after the removal is complete, so a receiver that asks for active residents
        // gets the new state and may change the list itself. Two exits of one pack give two
        // signals.
        for (const QString &id : exited)
            Q_EMIT residentExited(id);
    }
    /// The busy worker of the pack ends its read and exits.
    void exitBusy(const QString &packId)
    {
        for (qsizetype i = 0; i < workers.size(); ++i) {
            if (workers[i].packId == packId && workers[i].busy) {
                workers.removeAt(i);
                Q_EMIT residentExited(packId);
                // Ends one worker per call, and leaves the loop because a receiver of the signal
                // may have changed the list.
                return;
            }
        }
    }
};

} // namespace kestrovale::testing
