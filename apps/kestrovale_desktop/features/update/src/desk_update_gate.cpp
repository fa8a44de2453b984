#include "kestrovale/update/desk_update_gate.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/platform/device_channel.h"
#include "kestrovale/voice_packs/speech_startup.h"

#include <QCoreApplication>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace kestrovale {

struct DeskUpdateGate::Private {
    std::shared_ptr<DeskUpdateClient> client;
    PreferenceStore *preferences = nullptr;
    DeskUpdateGateSettings settings;
    std::optional<DeskUpdatePolicy> policy;
    std::optional<qint64> build;
    std::optional<QString> version;
    std::optional<DeskInstallChannel> channel;
    bool restored = false;
    bool inFlight = false;
    bool disposed = false;
    /// On the monotonic clock.
    std::optional<qint64> lastAttemptUs;
    std::optional<qint64> postponedAtUs;
    // Held, not borrowed: the cadence is registered after the gate, so
    // the engine lets go of it first, and the gate still takes its
    // listener off when it goes.
    std::shared_ptr<ForegroundCadence> cadence;
    ForegroundCadence::ListenerId cadenceListener = 0;
};

namespace {

QCoro::Task<std::optional<DeskUpdateBuild>> applicationBuild()
{
    const auto reading = applicationBuildNumber();
    const std::optional<qint64> number = co_await reading;
    if (!number)
        co_return std::nullopt;
    const QString version = QCoreApplication::applicationVersion().section(u'+', 0, 0).trimmed();
    co_return DeskUpdateBuild{*number, version.isEmpty() ? std::nullopt : std::optional<QString>(version)};
}

/// Whether `nowUs` lies from 0 up to (not including) `window` after
/// `sinceUs`; a time in the future does not count.
bool within(qint64 sinceUs, qint64 nowUs, std::chrono::seconds window)
{
    const qint64 elapsed = nowUs - sinceUs;
    return elapsed >= 0 && elapsed < std::chrono::microseconds(window).count();
}

} // namespace

DeskUpdateGate::DeskUpdateGate(std::shared_ptr<DeskUpdateClient> client, PreferenceStore &preferences,
                               DeskUpdateGateSettings settings)
    : d(std::make_shared<Private>())
{
    d->client = std::move(client);
    d->preferences = &preferences;
    d->settings = std::move(settings);
    if (!d->settings.wallClock)
        d->settings.wallClock = WallClock::system();
    if (!d->settings.clock)
        d->settings.clock = MonotonicClock::system();
    if (!d->settings.build)
        d->settings.build = applicationBuild;
    if (!d->settings.language)
        d->settings.language = [prefs = d->preferences] { return interfaceLanguage(*prefs); };
}

DeskUpdateGate::~DeskUpdateGate()
{
    dispose();
}

QCoro::Task<std::optional<DeskInstallChannel>> DeskUpdateGate::channelFromPlatform(AppEngine &engine)
{
    const auto asking = DeviceChannel::isPackaged(engine);
    const bool packaged = co_await asking;
    co_return deskUpdatePlatform().channel(packaged);
}

QString DeskUpdateGate::interfaceLanguage(const PreferenceStore &preferences)
{
    const std::optional<QString> chosen = preferences.getText(u"desk.locale"_s);
    const QString code = chosen && !chosen->trimmed().isEmpty() ? *chosen : QLocale::system().name();
    return l10n::canonicalLanguageCode(l10n::DeskLocale::parse(code).language);
}

QCoro::Task<void> DeskUpdateGate::restore()
{
    const std::shared_ptr<Private> self = d;
    if (self->restored)
        co_return;
    const auto reading = self->settings.build();
    const std::optional<DeskUpdateBuild> build = co_await reading;
    if (!build || self->restored)
        co_return;
    self->restored = true;
    self->build = build->number;
    self->version = build->version;
    if (self->settings.channel) {
        try {
            const auto asking = self->settings.channel();
            self->channel = co_await asking;
        } catch (...) {
            self->channel.reset();
        }
    }
    const std::optional<QString> stored = self->preferences->getText(policyKey.toString());
    if (auto policy = DeskUpdatePolicy::decode(stored.value_or(QString()), *self->build)) {
        self->policy = std::move(policy);
        if (!self->disposed)
            Q_EMIT changed();
    }
}

void DeskUpdateGate::start(std::shared_ptr<ForegroundCadence> cadence)
{
    if (d->cadence || d->disposed || !cadence)
        return;
    d->cadence = std::move(cadence);
    d->cadenceListener = d->cadence->addListener([this] { detach(refresh(false), u"update check"_s); });
}

QCoro::Task<void> DeskUpdateGate::refresh(bool force)
{
    const std::shared_ptr<Private> self = d;
    const auto restoring = restore();
    co_await restoring;
    if (!self->build || !self->channel || self->inFlight)
        co_return;
    const qint64 nowUs = self->settings.clock->nowMicroseconds();
    if (!force) {
        if (self->lastAttemptUs && within(*self->lastAttemptUs, nowUs, attemptSpacing))
            co_return;
        if (!self->policy || self->policy->state != DeskUpdateState::required) {
            if (const auto checkedAt = self->preferences->getInt(checkedAtKey.toString())) {
                const DateTime wallNow = self->settings.wallClock->currentUtc();
                if (within(DateTime::fromMillisecondsSinceEpoch(*checkedAt, true).microsecondsSinceEpoch(),
                           wallNow.microsecondsSinceEpoch(), freshFor))
                    co_return;
            }
        }
    }
    self->inFlight = true;
    self->lastAttemptUs = nowUs;
    std::optional<DeskUpdatePolicy> answer;
    try {
        const QString language = self->settings.language();
        const auto checking = self->client->check(*self->build,
                                                  deskInstallChannelInfo(*self->channel).wire.toString(),
                                                  language);
        answer = co_await checking;
    } catch (...) {
        self->inFlight = false;
        throw;
    }
    self->inFlight = false;
    if (!answer)
        co_return;
    self->policy = answer;
    if (answer->state != DeskUpdateState::required)
        self->postponedAtUs.reset();
    const DateTime checkedAt = self->settings.wallClock->currentUtc();
    const auto writing = self->preferences->apply({
        {policyKey.toString(), PreferenceValue(answer->encode())},
        {checkedAtKey.toString(), PreferenceValue(checkedAt.millisecondsSinceEpoch())},
    });
    co_await writing;
    if (!self->disposed)
        Q_EMIT changed();
}

void DeskUpdateGate::postpone()
{
    if (!d->policy || d->policy->state != DeskUpdateState::required)
        return;
    d->postponedAtUs = d->settings.clock->nowMicroseconds();
    Q_EMIT changed();
}

void DeskUpdateGate::endPostpone()
{
    if (!d->postponedAtUs)
        return;
    d->postponedAtUs.reset();
    Q_EMIT changed();
}

void DeskUpdateGate::dispose()
{
    if (d->cadence) {
        d->cadence->removeListener(d->cadenceListener);
        d->cadence.reset();
    }
    d->disposed = true;
}

bool DeskUpdateGate::postponed() const
{
    return d->postponedAtUs && d->policy && d->policy->state == DeskUpdateState::required
        && within(*d->postponedAtUs, d->settings.clock->nowMicroseconds(), postponeFor);
}

std::optional<std::chrono::microseconds> DeskUpdateGate::postponementLeft() const
{
    if (!postponed())
        return std::nullopt;
    const qint64 passedUs = d->settings.clock->nowMicroseconds() - *d->postponedAtUs;
    return std::chrono::microseconds(postponeFor) - std::chrono::microseconds(passedUs);
}

std::optional<QUrl> DeskUpdateGate::updateUrl() const
{
    if (d->policy && d->policy->url)
        return d->policy->url;
    if (d->channel)
        return deskUpdatePage(*d->channel);
    return std::nullopt;
}

const std::optional<DeskUpdatePolicy> &DeskUpdateGate::policy() const
{
    return d->policy;
}

std::optional<qint64> DeskUpdateGate::build() const
{
    return d->build;
}

std::optional<QString> DeskUpdateGate::version() const
{
    return d->version;
}

std::optional<DeskInstallChannel> DeskUpdateGate::channel() const
{
    return d->channel;
}

bool DeskUpdateGate::restored() const
{
    return d->restored;
}

bool DeskUpdateGate::inFlight() const
{
    return d->inFlight;
}

} // namespace kestrovale
