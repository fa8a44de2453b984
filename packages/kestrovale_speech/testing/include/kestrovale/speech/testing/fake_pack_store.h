#pragma once

#include "kestrovale/speech/pack_store.h"

#include <QHash>
#include <QStringList>

#include <coroutine>
#include <deque>
#include <memory>

namespace kestrovale::testing {

/// A pack store whose answers the test sets and whose transfers end when
/// the test says so.
class FakePackStore final : public PackStore
{
public:
    struct Pack {
        bool installed = false;
        std::optional<QString> version;
        bool outdated = false;
        std::optional<double> partial;
        bool bundled = false;
        std::optional<BundledVerdict> verdict; ///< reached already
        BundledVerdict checkGives;             ///< what `verifyBundled` reaches
    };

    struct Transfer {
        QString kind; ///< "ensureInstalled", "upgradeInstalled", "replaceInstalled"
        QString id;
        TransferProgress progress;
        StopCheck stop;
        std::optional<TransferResult> result;
        std::coroutine_handle<> waiting;
    };

    QHash<QString, Pack> packs;
    QMap<QString, SpeechModelSpec> overlay;
    /// The folder holding a folder per pack; paths are relative when empty.
    QString folder;
    QStringList calls;
    std::vector<std::shared_ptr<Transfer>> transfers;
    std::function<bool()> lastStillFailed;

    std::shared_ptr<Transfer> last() const { return transfers.empty() ? nullptr : transfers.back(); }

    /// Ends a transfer; on success the pack looks as `after` from then on.
    void finish(const std::shared_ptr<Transfer> &transfer, TransferResult result,
                std::optional<Pack> after = {})
    {
        if (after)
            packs[transfer->id] = *after;
        transfer->result = std::move(result);
        if (transfer->waiting)
            std::exchange(transfer->waiting, {}).resume();
    }

    void setOverlay(QMap<QString, SpeechModelSpec> replacement) override
    {
        calls.append(u"setOverlay"_qs);
        overlay = std::move(replacement);
    }
    SpeechModelSpec effectiveSpec(const SpeechModelSpec &pack) const override
    {
        return overlay.value(pack.id, pack);
    }
    bool isBundled(const SpeechModelSpec &pack) override { return packs.value(pack.id).bundled; }
    bool isInstalled(const SpeechModelSpec &pack) override { return packs.value(pack.id).installed; }
    std::optional<QString> installedVersion(const SpeechModelSpec &pack) override
    {
        return packs.value(pack.id).version;
    }
    std::optional<ModelRelease> installedRelease(const SpeechModelSpec &pack) override
    {
        const Pack state = packs.value(pack.id);
        if (!state.installed || !state.version)
            return std::nullopt;
        return effectiveSpec(pack).releaseNamed(*state.version);
    }
    bool isOutdated(const SpeechModelSpec &pack) override { return packs.value(pack.id).outdated; }
    std::optional<double> partialDownloadFraction(const SpeechModelSpec &pack) override
    {
        return packs.value(pack.id).partial;
    }
    QString pathOf(const QString &fileName, const SpeechModelSpec &pack) override
    {
        const QString relative = pack.id + u'/' + fileName;
        return folder.isEmpty() ? relative : folder + u'/' + relative;
    }

    QCoro::Task<TransferResult> ensureInstalled(SpeechModelSpec pack, TransferProgress progress,
                                                StopCheck stop) override
    {
        return start(u"ensureInstalled"_qs, pack, std::move(progress), std::move(stop));
    }
    QCoro::Task<TransferResult> upgradeInstalled(SpeechModelSpec pack, TransferProgress progress,
                                                 StopCheck stop) override
    {
        return start(u"upgradeInstalled"_qs, pack, std::move(progress), std::move(stop));
    }
    QCoro::Task<TransferResult> replaceInstalled(SpeechModelSpec pack, TransferProgress progress,
                                                 StopCheck stop) override
    {
        return start(u"replaceInstalled"_qs, pack, std::move(progress), std::move(stop));
    }

    Result<void, FileError> remove(const SpeechModelSpec &pack) override
    {
        calls.append(u"remove "_qs + pack.id);
        packs[pack.id] = Pack{};
        return {};
    }
    QCoro::Task<Result<bool, FileError>> discardDamaged(SpeechModelSpec pack,
                                                        std::function<bool()> stillFailed) override
    {
        calls.append(u"discardDamaged "_qs + pack.id);
        lastStillFailed = stillFailed;
        co_return FileError{std::make_error_code(std::errc::io_error), u"read"_qs, pack.id};
    }
    void removeSuperseded(const SpeechModelSpec &pack) override
    {
        calls.append(u"removeSuperseded "_qs + pack.id);
    }
    void sweepStalePartials(const SpeechModelSpec &pack) override
    {
        calls.append(u"sweepStalePartials "_qs + pack.id);
    }
    QCoro::Task<BundledVerdict> verifyBundled(SpeechModelSpec pack) override
    {
        calls.append(u"verifyBundled "_qs + pack.id);
        Pack &state = packs[pack.id];
        state.verdict = state.checkGives;
        co_return state.checkGives;
    }
    std::optional<BundledVerdict> bundledVerdict(const SpeechModelSpec &pack) override
    {
        return packs.value(pack.id).verdict;
    }

private:
    struct Awaiter {
        std::shared_ptr<Transfer> transfer;
        bool await_ready() const noexcept { return transfer->result.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { transfer->waiting = handle; }
        void await_resume() const noexcept {}
    };

    QCoro::Task<TransferResult> start(QString kind, SpeechModelSpec pack, TransferProgress progress,
                                      StopCheck stop)
    {
        auto transfer = std::make_shared<Transfer>();
        transfer->kind = kind;
        transfer->id = pack.id;
        transfer->progress = std::move(progress);
        transfer->stop = std::move(stop);
        transfers.push_back(transfer);
        calls.append(kind + u' ' + pack.id);
        // Named first: g++ 12 destroys a temporary inside co_await twice.
        Awaiter awaiter{transfer};
        co_await awaiter;
        co_return *transfer->result;
    }
};

} // namespace kestrovale::testing
