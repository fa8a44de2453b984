#pragma once

#include "kestrovale/analytics/analytics.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/speech/model_state.h"
#include "kestrovale/speech/pack_store.h"

#include <QObject>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

/// Whether a pack's files may be loaded in the app's own process.
enum class PackTrust {
    verified,  ///< downloaded and digest-checked, or bundled files that are a listed release
    checking,  ///< bundled files whose digests are being computed
    untrusted, ///< bundled files that are no listed release (placed by hand): probe in a child process first
};

struct SpeechModelManagerSettings {
    /// Where download events go; dropped when not given.
    std::shared_ptr<Analytics> analytics;
    /// Run the start-up clean-up in the constructor. The desktop passes
    /// false and runs it once the stored manifest overlay is applied.
    bool runStartupCleanup = true;
    /// The wait of `remove` for a running upgrade; Qt's timers when not given.
    std::shared_ptr<TimerSource> timers;
};

struct UpgradeOptions {
    /// Started by the pack upgrader: no events, and a pause by the user stays respected.
    bool automatic = false;
    /// Remove the installed release first (for disks without room for two).
    bool deleteFirst = false;
    std::optional<QString> languageCode;
};

/// The one place that knows the state of every pack of its catalog and
/// starts, pauses, upgrades and removes their transfers; every file
/// operation goes to the store. Lives on the event loop; states are values,
/// `changes` fires after every state change. Commands never fail: their
/// failures end in states.
class SpeechModelManager final : public QObject
{
    Q_OBJECT

public:
    /// The key of the engine's service locator.
    static constexpr QStringView serviceKey = u"SpeechModelManager";

    SpeechModelManager(QList<SpeechModelSpec> catalog, std::shared_ptr<PackStore> store,
                       SpeechModelManagerSettings settings = {});
    ~SpeechModelManager() override;

    const QList<SpeechModelSpec> &catalog() const;

    ModelState stateOf(const SpeechModelSpec &pack) const;
    bool isInstalled(const SpeechModelSpec &pack) const;
    /// The store finds the pack complete on disk, whatever its state.
    bool hasInstalledFiles(const SpeechModelSpec &pack) const;
    bool isBundled(const SpeechModelSpec &pack) const;
    PackTrust trustOf(const SpeechModelSpec &pack) const;
    SpeechModelSpec effectiveSpec(const SpeechModelSpec &pack) const;
    /// The catalog's entry of that id, else the desktop catalog's, in effect.
    std::optional<SpeechModelSpec> effectiveSpecById(const QString &id) const;
    qint64 displaySizeMb(const SpeechModelSpec &pack) const;
    std::optional<ModelRelease> installedRelease(const SpeechModelSpec &pack) const;
    QString pathOf(const QString &fileName, const SpeechModelSpec &pack) const;
    bool writesPunctuation(const SpeechModelSpec &pack) const;
    /// A pack downloads, or an upgrade runs.
    bool transferring() const;
    /// The installed packs with a newer release listed, in catalog order.
    QList<SpeechModelSpec> outdated() const;
    /// The user paused the pack's upgrade; the upgrader leaves it alone.
    bool upgradePaused(const SpeechModelSpec &pack) const;
    bool upgradingAll() const;

    QCoro::Task<void> download(SpeechModelSpec pack, std::optional<QString> languageCode = std::nullopt);
    /// The running transfer stops at its next check.
    void pause(const SpeechModelSpec &pack);
    /// The upgrader's stop of a running upgrade, which it may retry later.
    void interrupt(const SpeechModelSpec &pack);
    QCoro::Task<void> remove(SpeechModelSpec pack);
    QCoro::Task<void> upgrade(SpeechModelSpec pack, UpgradeOptions options = {});
    using LanguageOf = std::function<std::optional<QString>(const SpeechModelSpec &)>;
    using DeleteFirstChoice = std::function<QCoro::Task<bool>(SpeechModelSpec)>;
    /// Upgrades the outdated packs among these in order; stops at the first
    /// one paused, stopped or failed.
    QCoro::Task<void> upgradeAll(QList<SpeechModelSpec> packs, LanguageOf languageOf,
                                 DeleteFirstChoice deleteFirst);
    void clearFailure(const SpeechModelSpec &pack);
    /// The speech engine could not load the installed pack.
    void markFailed(const SpeechModelSpec &pack);
    /// Deletes the damaged files of a failed pack, so a download replaces them.
    QCoro::Task<void> reverify(SpeechModelSpec pack);
    void applyOverlay(QMap<QString, SpeechModelSpec> overlay);
    /// Removes superseded files and stale partial downloads, recomputes the
    /// states that are not in flight, and starts checking bundled packs.
    void runStartupCleanup();
    void tryCleanupSuperseded(const SpeechModelSpec &pack);

    struct Private;

Q_SIGNALS:
    /// After every state change.
    void changes();
    /// After a change that made a pack installed that was not before.
    void landed();

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
