#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/speech/pack_store.h"

#include <QSslConfiguration>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// Set at construction, never changed.
struct SpeechModelStoreSettings {
    /// The folder of preinstalled packs (`bundledModelsRoot`); none: no such packs.
    std::optional<QString> bundledRoot;
    /// The file layer; the machine's own when not given.
    std::shared_ptr<FileSystem> files;
    /// Time-outs and retry delays; Qt's timers when not given.
    std::shared_ptr<TimerSource> timers;
    /// The clock that judges the age of leftovers by their files' dates; the
    /// computer's when not given.
    std::shared_ptr<WallClock> wallClock;
    /// The wait before the n-th retry of a request (n from 1); by default
    /// 2^(n-1) seconds, at most 30.
    std::function<std::chrono::microseconds(int retry)> retryDelay;
    /// The TLS settings of requests (trusted certificates); the system's
    /// when not given. Peers are verified whatever this says.
    std::optional<QSslConfiguration> tls;
    qint64 rangeChunkBytes = 104857600;
    int maxRetries = 6;
    std::chrono::microseconds timeout = std::chrono::seconds(60);
};

/// A file's SHA-256 and the worker that computed it.
struct FileDigest {
    QString sha256; ///< 64 lower-case hex digits
    QString workerName;
};

/// The packs' files under "SpeechModels" of the base folder: which release
/// is installed, resumable downloads in range requests with retries,
/// checks by size and digest, upgrades beside the running release and the
/// sweeps of leftovers. It keeps no state beyond its settings, its HTTP
/// client and the overlay: every answer is read from the folders.
///
/// Requests carry no header of their own but "Range" (and the explicit
/// "identity" encoding, so that offsets stay the file's: Qt would ask for
/// gzip). Redirects are followed only to https addresses, at most 5 in a
/// row, keeping the range; certificates are always verified.
///
/// Lives on the event loop and must outlive its running transfers (the
/// manager shares it with them).
class SpeechModelStore final : public PackStore
{
public:
    explicit SpeechModelStore(QString baseFolder, SpeechModelStoreSettings settings = {});
    ~SpeechModelStore() override;
    SpeechModelStore(const SpeechModelStore &) = delete;
    SpeechModelStore &operator=(const SpeechModelStore &) = delete;

    /// The pack folder: base + "/SpeechModels/" + id.
    QString directoryFor(const SpeechModelSpec &pack) const;

    void setOverlay(QMap<QString, SpeechModelSpec> overlay) override;
    SpeechModelSpec effectiveSpec(const SpeechModelSpec &pack) const override;
    bool isBundled(const SpeechModelSpec &pack) override;
    bool isInstalled(const SpeechModelSpec &pack) override;
    std::optional<QString> installedVersion(const SpeechModelSpec &pack) override;
    std::optional<ModelRelease> installedRelease(const SpeechModelSpec &pack) override;
    bool isOutdated(const SpeechModelSpec &pack) override;
    std::optional<double> partialDownloadFraction(const SpeechModelSpec &pack) override;
    QString pathOf(const QString &fileName, const SpeechModelSpec &pack) override;

    QCoro::Task<TransferResult> ensureInstalled(SpeechModelSpec pack, TransferProgress progress,
                                                StopCheck stop) override;
    QCoro::Task<TransferResult> upgradeInstalled(SpeechModelSpec pack, TransferProgress progress,
                                                 StopCheck stop) override;
    QCoro::Task<TransferResult> replaceInstalled(SpeechModelSpec pack, TransferProgress progress,
                                                 StopCheck stop) override;
    void wakeTransfers() override;
    Result<void, FileError> remove(const SpeechModelSpec &pack) override;
    QCoro::Task<Result<bool, FileError>> discardDamaged(SpeechModelSpec pack,
                                                        std::function<bool()> stillFailed) override;
    void removeSuperseded(const SpeechModelSpec &pack) override;
    void sweepStalePartials(const SpeechModelSpec &pack) override;
    QCoro::Task<BundledVerdict> verifyBundled(SpeechModelSpec pack) override;
    std::optional<BundledVerdict> bundledVerdict(const SpeechModelSpec &pack) override;

    /// The file's SHA-256, streamed in a one-shot background job.
    QCoro::Task<Result<FileDigest, FileError>> hashOffUi(QString path);

    struct Private;

private:
    std::shared_ptr<Private> d;
};

/// The folder of preinstalled packs: "assets/models" beside the running
/// executable, when it exists. A folder that cannot be tested fails with
/// the operation "exists".
Result<std::optional<QString>, FileError> bundledModelsRoot();
Result<std::optional<QString>, FileError> bundledModelsRoot(FileSystem &files,
                                                            const QString &executableFolder);

/// The form of a model path handed to the speech library. It takes UTF-8
/// paths here, so every path is returned as it is.
QString asciiSafePath(const QString &path);

} // namespace kestrovale
