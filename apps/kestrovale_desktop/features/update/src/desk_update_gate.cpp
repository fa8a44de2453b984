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
    std::optional<DateTime> lastAttemptAt;
    std::optional<DateTime> postponedAt;
    ForegroundCadence *cadence = nullptr;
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

/// Whether `now` lies from 0 up to (not including) `window` after `since`;
/// a time in the future does not count.
bool within(const DateTime &since, const DateTime &now, std::chrono::seconds window)
{
    const qint64 elapsed = now.microsecondsSinceEpoch() - since.microsecondsSinceEpoch();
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
    if (!d->settings.now)
        d->settings.now = [] { return DateTime::currentUtc(); };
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

void DeskUpdateGate::start(ForegroundCadence &cadence)
{
    if (d->cadence || d->disposed)
        return;
    d->cadence = &cadence;
    d->cadenceListener = cadence.addListener([this] { detach(refresh(false), u"update check"_s); });
}

QCoro::Task<void> DeskUpdateGate::refresh(bool force)
{
    const std::shared_ptr<Private> self = d;
    const auto restoring = restore();
    co_await restoring;
    if (!self->build || !self->channel || self->inFlight)
        co_return;
    const DateTime now = self->settings.now();
    if (!force) {
        if (self->lastAttemptAt && within(*self->lastAttemptAt, now, attemptSpacing))
            co_return;
        if (!self->policy || self->policy->state != DeskUpdateState::required) {
            if (const auto checkedAt = self->preferences->getInt(checkedAtKey.toString())) {
                if (within(DateTime::fromMillisecondsSinceEpoch(*checkedAt, true), now, freshFor))
                    co_return;
            }
        }
    }
    self->inFlight = true;
    self->lastAttemptAt = now;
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
        self->postponedAt.reset();
    const DateTime checkedAt = self->settings.now();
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
    d->postponedAt = d->settings.now();
    Q_EMIT changed();
}

void DeskUpdateGate::endPostpone()
{
    if (!d->postponedAt)
        return;
    d->postponedAt.reset();
    Q_EMIT changed();
}

void DeskUpdateGate::dispose()
{
    if (d->cadence) {
        d->cadence->removeListener(d->cadenceListener);
        d->cadence = nullptr;
    }
    d->disposed = true;
}

bool DeskUpdateGate::postponed() const
{
    return d->postponedAt && d->policy && d->policy->state == DeskUpdateState::required
        && within(*d->postponedAt, d->settings.now(), postponeFor);
}

std::optional<DateTime> DeskUpdateGate::postponedUntil() const
{
    if (!postponed())
        return std::nullopt;
    return d->postponedAt->addMicroseconds(std::chrono::microseconds(postponeFor).count());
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

DateTime DeskUpdateGate::now() const
{
    return d->settings.now();
}

} // namespace kestrovale
