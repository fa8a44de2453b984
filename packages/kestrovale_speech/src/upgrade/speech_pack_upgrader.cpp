#include "kestrovale/speech/speech_pack_upgrader.h"

#include <QHash>
#include <QPointer>
#include <QScopeGuard>

#include <exception>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

struct SpeechPackUpgrader::Private {
    QPointer<SpeechModelManager> manager;
    SpeechPackUpgraderSettings settings;
    std::shared_ptr<ForegroundCadence> cadence;
    /// The delayed first pass while it is still to come.
    std::optional<TimerId> firstPass;
    bool started = false;
    bool armed = false;
    bool passRunning = false;
    bool recheckRunning = false;
    QHash<QString, int> failures;

    void log(const QString &line) const
    {
        if (settings.log)
            settings.log(line);
    }

    bool mayStart(const SpeechModelSpec &pack) const
    {
        if (!manager || manager->transferring() || manager->upgradingAll() || manager->upgradePaused(pack))
            return false;
        if (failures.value(pack.id) >= maxFailedAttempts || !settings.enabled || !settings.enabled())
            return false;
        const SpeechModelSpec effective = manager->effectiveSpec(pack);
        if (effective.releases.isEmpty() || !effective.releases.first().allowsAutoUpgrade())
            return false;
        return !(settings.busy && settings.busy());
    }
};

namespace {

using Self = std::shared_ptr<SpeechPackUpgrader::Private>;

QCoro::Task<bool> hasRoom(Self self, SpeechModelSpec pack)
{
    if (!self->settings.freeBytes)
        co_return false;
    const auto asking = self->settings.freeBytes();
    const std::optional<qint64> free = co_await asking;
    if (!free || !self->manager)
        co_return false;
    co_return *free
        >= self->manager->effectiveSpec(pack).totalByteCount() + SpeechPackUpgrader::headroomBytes;
}

QCoro::Task<void> recheck(Self self, SpeechModelSpec pack)
{
    if (self->recheckRunning)
        co_return;
    self->recheckRunning = true;
    const auto clearing = qScopeGuard([self] { self->recheckRunning = false; });
    try {
        bool stop = self->settings.busy && self->settings.busy();
        if (!stop) {
            const auto asking = self->settings.unmetered();
            stop = !co_await asking;
        }
        if (stop && self->manager)
            self->manager->interrupt(pack);
    } catch (const std::exception &error) {
        self->log(u"pack upgrade: the re-check threw — "_s + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<void> upgradeWatched(Self self, SpeechModelSpec pack)
{
    TimerSource &timers = *self->settings.timers;
    const TimerId watching = timers.periodic(SpeechPackUpgrader::recheckPeriod,
                                             [weak = std::weak_ptr(self), pack] {
                                                 if (const auto alive = weak.lock()) [[maybe_unused]]
                                                     const auto checking = recheck(alive, pack);
                                             });
    const auto cancelling = qScopeGuard([&timers, watching] { timers.cancel(watching); });
    const auto upgrading = self->manager->upgrade(pack, {.automatic = true});
    co_await upgrading;
    if (!self->manager)
        co_return;
    const ModelState state = self->manager->stateOf(pack);
    if (const auto *installed = std::get_if<ModelInstalled>(&state); installed && installed->upgradeFailure)
        self->failures[pack.id] += 1;
}

QCoro::Task<void> pass(Self self)
{
    if (self->passRunning)
        co_return;
    self->passRunning = true;
    const auto clearing = qScopeGuard([self] { self->passRunning = false; });
    try {
        const QList<SpeechModelSpec> outdated = self->manager ? self->manager->outdated()
                                                              : QList<SpeechModelSpec>();
        for (const SpeechModelSpec &pack : outdated) {
            if (!self->mayStart(pack))
                continue;
            const auto asking = self->settings.unmetered();
            if (!co_await asking)
                break; // metered or unknown: no download in this pass
            const auto measuring = hasRoom(self, pack);
            if (co_await measuring && self->mayStart(pack)) {
                const auto upgrading = upgradeWatched(self, pack);
                co_await upgrading;
            }
        }
    } catch (const std::exception &error) {
        self->log(u"pack upgrade: the pass threw — "_s + QString::fromUtf8(error.what()));
    }
}

void runDetached(const Self &self)
{
    [[maybe_unused]] const auto running = pass(self); // runs on by itself
}

} // namespace

SpeechPackUpgrader::SpeechPackUpgrader(SpeechModelManager &manager, SpeechPackUpgraderSettings settings)
    : d(std::make_shared<Private>())
{
    if (!settings.unmetered)
        settings.unmetered = [] { return desktopIsNetworkUnmetered(); };
    if (!settings.timers)
        settings.timers = TimerSource::system();
    d->manager = &manager;
    d->settings = std::move(settings);
}

SpeechPackUpgrader::~SpeechPackUpgrader()
{
    // A pass still running keeps the state it works on; the first pass,
    // not begun, is not left waiting on the timers for an upgrader gone.
    if (d->firstPass)
        d->settings.timers->cancel(*d->firstPass);
}

void SpeechPackUpgrader::start(std::shared_ptr<ForegroundCadence> cadence)
{
    if (d->started)
        return;
    d->started = true;
    d->cadence = cadence;
    const auto weak = std::weak_ptr(d);
    if (cadence) {
        cadence->addListener([weak] {
            if (const auto self = weak.lock())
                runDetached(self);
        });
    }
    d->firstPass = d->settings.timers->singleShot(firstPassDelay, [weak] {
        if (const auto self = weak.lock()) {
            self->firstPass.reset();
            self->armed = true;
            runDetached(self);
        }
    });
}

void SpeechPackUpgrader::overlayChanged()
{
    if (d->armed)
        runDetached(d);
}

QCoro::Task<void> SpeechPackUpgrader::run()
{
    const auto running = pass(d);
    co_await running;
}

int SpeechPackUpgrader::failedAttempts(const QString &packId) const
{
    return d->failures.value(packId);
}

} // namespace kestrovale
