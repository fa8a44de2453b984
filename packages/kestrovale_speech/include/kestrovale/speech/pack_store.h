#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/result.h"
#include "kestrovale/speech/speech_model_spec.h"
#include "kestrovale/speech/store_failure.h"

#include <QMap>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace kestrovale {

using TransferProgress = std::function<void(double fraction)>;
/// Polled before each request, after each received piece and before each
/// digest check: true ends the transfer with a cancelled failure.
using StopCheck = std::function<bool()>;
using TransferResult = Result<void, StoreFailure>;

/// What a look at a pack in the bundled-packs folder found. Such a pack was
/// placed there by an installer or by hand; only one whose digests match a
/// listed release is trusted as that release.
struct BundledVerdict {
    /// The release the files are, by digest; none: untrusted.
    std::optional<QString> trustedVersion;
    bool trusted() const { return trustedVersion.has_value(); }
    friend bool operator==(const BundledVerdict &, const BundledVerdict &) = default;
};

/// The packs on disk as the pack manager sees them: queries read the
/// folders each time (blocking file calls, made on the event loop);
/// transfers are coroutines on the event loop. Every operation first
/// replaces the pack by its effective entry (`effectiveSpec`).
class PackStore
{
public:
    /// The key of the engine's service locator.
    static constexpr QStringView serviceKey = u"PackStore";

    virtual ~PackStore() = default;

    /// The manifest's replacements by pack id.
    virtual void setOverlay(QMap<QString, SpeechModelSpec> overlay) = 0;
    virtual SpeechModelSpec effectiveSpec(const SpeechModelSpec &pack) const = 0;

    virtual bool isBundled(const SpeechModelSpec &pack) = 0;
    virtual bool isInstalled(const SpeechModelSpec &pack) = 0;
    virtual std::optional<QString> installedVersion(const SpeechModelSpec &pack) = 0;
    virtual std::optional<ModelRelease> installedRelease(const SpeechModelSpec &pack) = 0;
    virtual bool isOutdated(const SpeechModelSpec &pack) = 0;
    virtual std::optional<double> partialDownloadFraction(const SpeechModelSpec &pack) = 0;
    virtual QString pathOf(const QString &fileName, const SpeechModelSpec &pack) = 0;

    /// First installation into the pack folder.
    virtual QCoro::Task<TransferResult> ensureInstalled(SpeechModelSpec pack, TransferProgress progress,
                                                        StopCheck stop)
        = 0;
    /// The latest release beside the installed one, which stays usable.
    virtual QCoro::Task<TransferResult> upgradeInstalled(SpeechModelSpec pack, TransferProgress progress,
                                                         StopCheck stop)
        = 0;
    /// Removes the pack, then installs the latest release.
    virtual QCoro::Task<TransferResult> replaceInstalled(SpeechModelSpec pack, TransferProgress progress,
                                                         StopCheck stop)
        = 0;

    /// A transfer's stop check has turned true: transfers waiting for the
    /// network look at their checks now rather than at the next byte or
    /// their time-out. Stores that never wait need not do anything.
    virtual void wakeTransfers() {}

    /// Deletes the pack folder and everything in it.
    virtual Result<void, FileError> remove(const SpeechModelSpec &pack) = 0;
    /// Deletes installed files whose digest no listed release has, while
    /// `stillFailed` holds; true when something was deleted.
    virtual QCoro::Task<Result<bool, FileError>> discardDamaged(SpeechModelSpec pack,
                                                                std::function<bool()> stillFailed)
        = 0;
    virtual void removeSuperseded(const SpeechModelSpec &pack) = 0;
    virtual void sweepStalePartials(const SpeechModelSpec &pack) = 0;

    /// Digests a bundled pack once and says whether it is a listed release.
    virtual QCoro::Task<BundledVerdict> verifyBundled(SpeechModelSpec pack) = 0;
    /// The verdict already reached for the pack's files as they are now.
    virtual std::optional<BundledVerdict> bundledVerdict(const SpeechModelSpec &pack) = 0;
};

} // namespace kestrovale
