#include "kestrovale/speech/model_manifest_gate.h"

#include "kestrovale/core/atomic_file.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/json_integer.h"
#include "kestrovale/speech/speech_model_catalog.h"

#include <QCryptographicHash>
#include <QScopeGuard>

#include <coroutine>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

struct ModelManifestGate::Private {
    ModelManifestGateSettings settings;
    QString folder;
    QString envelopePath;
    QString metaPath;

    std::optional<ModelManifest> current;
    std::optional<qint64> buildNumber;
    qint64 storedSequence = 0;
    std::optional<QString> storedEtag;
    std::optional<qint64> lastCheckMs;
    /// On the monotonic clock.
    std::optional<qint64> lastAttemptUs;
    bool restored = false;
    bool restoring = false;
    bool refreshing = false;
    /// Callers of `restore` that came while one was reading the build number.
    std::vector<std::coroutine_handle<>> restoreWaiters;
    std::shared_ptr<ForegroundCadence> cadence;

    void log(const QString &line) const
    {
        if (settings.log)
            settings.log(line);
    }

    bool envelopeExists() const { return settings.files->length(envelopePath).ok(); }

    void clearCurrent()
    {
        current.reset();
        storedEtag.reset();
    }

    void apply(const ModelManifest &manifest)
    {
        current = manifest;
        if (settings.applyOverlay)
            settings.applyOverlay(manifest.buildOverlay(settings.catalog));
    }

    void readMeta()
    {
        if (!settings.files->length(metaPath).ok())
            return;
        const auto text = readUtf8(*settings.files, metaPath);
        if (!text)
            return;
        const OrderedJson meta = parseJson(text.value());
        if (meta.is_discarded() || !meta.is_object())
            return;
        if (const auto found = meta.find("sequence"); found != meta.end()) {
            if (const std::optional<qint64> value = jsonInteger(*found); value && *value >= 0)
                storedSequence = *value;
        }
        if (const auto found = meta.find("etag"); found != meta.end()) {
            if (const auto value = jsonText(*found); value && !value->isEmpty())
                storedEtag = *value;
        }
        if (const auto found = meta.find("checkedAtMs"); found != meta.end()) {
            if (const std::optional<qint64> value = jsonInteger(*found))
                lastCheckMs = *value;
        }
    }

    Result<void, FileError> writeFile(const QString &path, const QByteArray &bytes)
    {
        if (const auto created = settings.files->createFolders(folder); !created)
            return created.error();
        return writeFileAtomically(*settings.files,
                                   {.target = path, .temporary = path + u".tmp"_s, .bytes = bytes});
    }

    void writeMeta()
    {
        OrderedJson meta = OrderedJson::object();
        meta["sequence"] = storedSequence;
        meta["etag"] = storedEtag ? OrderedJson(toJsonString(*storedEtag)) : OrderedJson(nullptr);
        meta["checkedAtMs"] = lastCheckMs ? OrderedJson(*lastCheckMs) : OrderedJson(nullptr);
        const QByteArray bytes = QByteArray::fromStdString(meta.dump());
        if (const auto written = writeFile(metaPath, bytes); !written)
            log(u"model manifest: failed to write meta — "_s + written.error().message());
    }

    bool due(qint64 nowUs, qint64 wallNowMs) const
    {
        const qint64 spacingUs = std::chrono::microseconds(ModelManifestGate::attemptSpacing).count();
        const qint64 interval = ModelManifestGate::refreshInterval.count();
        const bool attemptOld = !lastAttemptUs || nowUs - *lastAttemptUs >= spacingUs;
        // A wall clock that went back counts as old: the check may go ahead.
        const bool checkOld = !lastCheckMs || wallNowMs - *lastCheckMs < 0
            || wallNowMs - *lastCheckMs >= interval;
        return attemptOld && checkOld;
    }
    qint64 wallNowMs() const { return settings.wallClock->currentUtc().millisecondsSinceEpoch(); }
};

namespace {

QString namespaceOf(const QString &endpoint)
{
    if (endpoint == ModelManifestClient::defaultEndpoint())
        return {};
    const QByteArray digest = QCryptographicHash::hash(endpoint.toUtf8(), QCryptographicHash::Sha256).toHex();
    return u'.' + QString::fromLatin1(digest.left(12));
}

/// Suspends a caller until the restore that runs has ended.
struct RestoreWaiter {
    ModelManifestGate::Private *self;
    bool await_ready() const noexcept { return !self->restoring; }
    void await_suspend(std::coroutine_handle<> handle) { self->restoreWaiters.push_back(handle); }
    void await_resume() const noexcept {}
};

QCoro::Task<void> restoreOnce(std::shared_ptr<ModelManifestGate::Private> self)
{
    std::optional<qint64> build;
    if (self->settings.buildNumber) {
        const auto reading = self->settings.buildNumber();
        build = co_await reading;
    }
    if (!build)
        co_return; // the next call tries again
    self->buildNumber = build;
    self->restored = true;

    self->readMeta();
    if (!self->envelopeExists()) {
        self->clearCurrent();
        co_return;
    }
    const auto envelope = readUtf8(*self->settings.files, self->envelopePath);
    if (!envelope) {
        self->clearCurrent();
        co_return;
    }
    const auto manifest = ModelManifest::parseAndVerify(envelope.value(), self->settings.catalog, *build,
                                                        self->settings.trust);
    if (!manifest || manifest->sequence < self->storedSequence) {
        // A replaced file or a stale one: ask for the full manifest next time.
        self->clearCurrent();
        co_return;
    }
    self->storedSequence = manifest->sequence;
    self->apply(*manifest);
}

QCoro::Task<void> restoreGate(std::shared_ptr<ModelManifestGate::Private> self)
{
    if (self->restored)
        co_return;
    if (self->restoring) {
        // The overlay must be in place when any caller's restore returns.
        RestoreWaiter waiter{self.get()};
        co_await waiter;
        co_return;
    }
    self->restoring = true;
    const auto restoring = restoreOnce(self);
    co_await restoring;
    self->restoring = false;
    for (const auto waiting : std::exchange(self->restoreWaiters, {}))
        waiting.resume();
}

bool hasValidCacheOf(const ModelManifestGate::Private &self)
{
    return self.current && self.envelopeExists();
}

QCoro::Task<bool> refreshGate(std::shared_ptr<ModelManifestGate::Private> self, bool force)
{
    const auto restoring = restoreGate(self);
    co_await restoring;
    if (!self->buildNumber || self->refreshing)
        co_return false;
    const qint64 nowUs = self->settings.clock->nowMicroseconds();
    if (!force && !self->due(nowUs, self->wallNowMs()))
        co_return false;

    self->refreshing = true;
    const auto clearing = qScopeGuard([self] { self->refreshing = false; });
    self->lastAttemptUs = nowUs;

    const auto fetching = self->settings.client->fetch(hasValidCacheOf(*self) ? self->storedEtag
                                                                              : std::optional<QString>());
    const ManifestFetchResult result = co_await fetching;

    if (std::holds_alternative<ManifestFetchFailed>(result))
        co_return false;
    if (const auto *unchanged = std::get_if<ManifestNotModified>(&result)) {
        self->lastCheckMs = self->wallNowMs();
        if (unchanged->etag && !unchanged->etag->isEmpty())
            self->storedEtag = unchanged->etag;
        self->writeMeta();
        co_return false;
    }

    const auto &fetched = std::get<ManifestFetched>(result);
    const auto manifest = ModelManifest::parseAndVerify(fetched.body, self->settings.catalog,
                                                        *self->buildNumber, self->settings.trust);
    if (!manifest)
        co_return false;
    if (manifest->sequence < self->storedSequence) {
        self->log(u"model manifest: rejected rollback sequence "_s + QString::number(manifest->sequence)
                  + u" < " + QString::number(self->storedSequence));
        co_return false;
    }
    // Two signed payloads of one sequence must not replace each other, or
    // whoever holds both could flip the catalog back and forth.
    if (self->current && manifest->sequence == self->current->sequence
        && manifest->payload != self->current->payload) {
        self->log(u"model manifest: rejected a different payload with the same sequence "_s
                  + QString::number(manifest->sequence));
        co_return false;
    }
    const bool changed = !self->current || manifest->sequence != self->current->sequence
        || manifest->payload != self->current->payload;

    if (const auto written = self->writeFile(self->envelopePath, fetched.body.toUtf8()); !written) {
        self->log(u"model manifest: failed to write the manifest — "_s + written.error().message());
        co_return false;
    }
    self->storedSequence = manifest->sequence;
    self->storedEtag = fetched.etag && !fetched.etag->isEmpty() ? fetched.etag : std::nullopt;
    self->lastCheckMs = self->wallNowMs();
    self->writeMeta();
    self->apply(*manifest);
    if (changed && self->settings.overlayChanged)
        self->settings.overlayChanged();
    co_return changed;
}

} // namespace

ModelManifestGate::ModelManifestGate(ModelManifestGateSettings settings) : d(std::make_shared<Private>())
{
    if (!settings.client)
        settings.client = std::make_shared<ModelManifestClient>();
    if (settings.catalog.isEmpty())
        settings.catalog = SpeechModelCatalog::desktopCatalog();
    if (!settings.files)
        settings.files = FileSystem::system();
    if (!settings.wallClock)
        settings.wallClock = WallClock::system();
    if (!settings.clock)
        settings.clock = MonotonicClock::system();
    d->folder = settings.supportFolder + u"/SpeechModels"_s;
    const QString name = namespaceOf(settings.client->endpoint());
    d->envelopePath = d->folder + u"/.manifest"_s + name + u".json"_s;
    d->metaPath = d->folder + u"/.manifest"_s + name + u".meta.json"_s;
    d->settings = std::move(settings);
}

ModelManifestGate::~ModelManifestGate() = default;

QCoro::Task<void> ModelManifestGate::restore()
{
    const auto restoring = restoreGate(d);
    co_await restoring;
}

QCoro::Task<bool> ModelManifestGate::refresh(bool force)
{
    const auto refreshing = refreshGate(d, force);
    co_return co_await refreshing;
}

void ModelManifestGate::start(std::shared_ptr<ForegroundCadence> cadence)
{
    if (d->cadence || !cadence)
        return;
    d->cadence = cadence;
    cadence->addListener([weak = std::weak_ptr<Private>(d)] {
        if (const auto self = weak.lock()) [[maybe_unused]]
            const auto refreshing = refreshGate(self, false); // runs on by itself
    });
}

bool ModelManifestGate::hasValidCache() const
{
    return hasValidCacheOf(*d);
}

std::optional<ModelManifest> ModelManifestGate::current() const
{
    return d->current;
}

QString ModelManifestGate::envelopePath() const
{
    return d->envelopePath;
}

QString ModelManifestGate::metaPath() const
{
    return d->metaPath;
}

} // namespace kestrovale
