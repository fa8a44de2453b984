#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/speech/foreground_cadence.h"
#include "kestrovale/speech/model_manifest.h"

#include <QMap>
#include <QSslConfiguration>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace kestrovale {

/// A 200 answer within the limits, decoded as UTF-8.
struct ManifestFetched {
    QString body;
    std::optional<QString> etag;
    friend bool operator==(const ManifestFetched &, const ManifestFetched &) = default;
};
/// A 304 answer: the manifest named by the entity tag is still current.
struct ManifestNotModified {
    std::optional<QString> etag;
    friend bool operator==(const ManifestNotModified &, const ManifestNotModified &) = default;
};
/// No network, a time-out, another status, an oversized or malformed body.
struct ManifestFetchFailed {
    friend bool operator==(const ManifestFetchFailed &, const ManifestFetchFailed &) = default;
};
using ManifestFetchResult = std::variant<ManifestFetched, ManifestNotModified, ManifestFetchFailed>;

/// Where the gate gets the manifest from; the HTTP client in the app.
class ManifestSource
{
public:
    virtual ~ManifestSource() = default;
    /// The manifest's address; the gate keeps each address's files apart.
    virtual QString endpoint() const = 0;
    /// Never throws; an empty tag is not sent.
    virtual QCoro::Task<ManifestFetchResult> fetch(std::optional<QString> etag) = 0;
};

struct ModelManifestClientSettings {
    /// The manifest's address; `ModelManifestClient::defaultEndpoint` when empty.
    QString endpoint;
    /// The 6 s limit runs on these; Qt's timers when not given.
    std::shared_ptr<TimerSource> timers;
    std::shared_ptr<MonotonicClock> clock;
    /// Whom to trust (tests); the system's certificates when not given. Peers are always verified.
    std::optional<QSslConfiguration> tls;
    std::chrono::microseconds timeLimit = std::chrono::seconds(6);
    qint64 maxBytes = 262144;
};

/// One conditional GET of the manifest ("If-None-Match"), within a time
/// limit and a size limit; redirects are not followed.
class ModelManifestClient final : public ManifestSource
{
public:
    explicit ModelManifestClient(ModelManifestClientSettings settings = {});
    ~ModelManifestClient() override;

    static QString defaultEndpoint();

    QString endpoint() const override;
    QCoro::Task<ManifestFetchResult> fetch(std::optional<QString> etag) override;

    struct Private;

private:
    std::shared_ptr<Private> d;
};

struct ModelManifestGateSettings {
    /// The application support folder; the files go to its "SpeechModels".
    QString supportFolder;
    /// None: a `ModelManifestClient` of the default address.
    std::shared_ptr<ManifestSource> client;
    /// The program's build number, or none when it cannot be told.
    std::function<QCoro::Task<std::optional<qint64>>()> buildNumber;
    /// The pack manager's `applyOverlay`.
    std::function<void(QMap<QString, SpeechModelSpec>)> applyOverlay;
    /// The pack upgrader's `overlayChanged`.
    std::function<void()> overlayChanged;
    /// The packs a manifest may extend; the desktop catalog when empty.
    QList<SpeechModelSpec> catalog;
    ManifestTrust trust = ManifestTrust::standard();
    /// The machine's file system when not given.
    std::shared_ptr<FileSystem> files;
    /// The clock of the stored time of the last check; the computer's when not given.
    std::shared_ptr<WallClock> wallClock;
    /// The clock of the spacing of attempts; the process's when not given.
    std::shared_ptr<MonotonicClock> clock;
    /// The debug log; dropped when not given.
    std::function<void(const QString &)> log;
};

/// Keeps the signed manifest current on this computer: restores the
/// verified one from disk, fetches a newer one conditionally when the
/// stored one is old, refuses rollbacks, stores what it accepts and hands
/// the merged catalog to the pack manager. Runs on the event loop.
class ModelManifestGate
{
public:
    /// The key of the engine's service locator.
    static constexpr QStringView serviceKey = u"ModelManifestGate";

    static constexpr std::chrono::milliseconds refreshInterval = std::chrono::hours(6);
    static constexpr std::chrono::milliseconds attemptSpacing = std::chrono::minutes(15);

    explicit ModelManifestGate(ModelManifestGateSettings settings);
    ~ModelManifestGate();
    ModelManifestGate(const ModelManifestGate &) = delete;
    ModelManifestGate &operator=(const ModelManifestGate &) = delete;

    /// Restores the stored manifest once (again while the build number is unknown).
    QCoro::Task<void> restore();
    /// True when it applied a manifest that differs from the current one.
    QCoro::Task<bool> refresh(bool force = false);
    /// Refreshes on every tick of the cadence; only the first call acts.
    void start(std::shared_ptr<ForegroundCadence> cadence);
    /// A current manifest whose envelope file exists.
    bool hasValidCache() const;

    std::optional<ModelManifest> current() const;
    /// ".manifest" + namespace + ".json" under "SpeechModels".
    QString envelopePath() const;
    QString metaPath() const;

    struct Private;

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
