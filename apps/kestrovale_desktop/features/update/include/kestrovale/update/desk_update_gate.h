#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/speech/foreground_cadence.h"
#include "kestrovale/update/desk_install_channel.h"
#include "kestrovale/update/desk_update_client.h"
#include "kestrovale/update/desk_update_policy.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class AppEngine;

/// The installed build as the update service knows it.
struct DeskUpdateBuild {
    qint64 number = 0;
    /// The version text, when the application information gives one.
    std::optional<QString> version;
};

struct DeskUpdateGateSettings {
    /// The language code sent as "l"; the system locale's language when not given.
    std::function<QString()> language;
    /// The installed build; the application's version ("1.4.0+812") when not given.
    std::function<QCoro::Task<std::optional<DeskUpdateBuild>>()> build;
    /// How this copy was installed; required when the gate is made without an engine.
    std::function<QCoro::Task<std::optional<DeskInstallChannel>>()> channel;
    /// The clock of the stored time of the last check; the computer's when not given.
    std::shared_ptr<WallClock> wallClock;
    /// The clock of the spacing of attempts and of "Later"; the process's when not given.
    std::shared_ptr<MonotonicClock> clock;
};

/// Keeps the update service's answer for the running build: asked now and
/// then on the foreground cadence, stored in "update.policy.v1" with the
/// time of the check in "update.checkedAt.v1". It never interrupts the
/// user: the update wall and icon show what it holds.
class DeskUpdateGate final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DeskUpdateGate";
    static constexpr QStringView policyKey = u"update.policy.v1";
    static constexpr QStringView checkedAtKey = u"update.checkedAt.v1";
    /// A successful check stays fresh this long.
    static constexpr std::chrono::seconds freshFor{21'600};
    /// Attempts come no closer than this.
    static constexpr std::chrono::seconds attemptSpacing{900};
    /// How long "Later" holds the update wall back.
    static constexpr std::chrono::seconds postponeFor{600};

    DeskUpdateGate(std::shared_ptr<DeskUpdateClient> client, PreferenceStore &preferences,
                   DeskUpdateGateSettings settings = {});
    ~DeskUpdateGate() override;

    /// The channel of this platform's row: packaged when the host says so.
    static QCoro::Task<std::optional<DeskInstallChannel>> channelFromPlatform(AppEngine &engine);
    /// The language code of "desk.locale" when set, else of the system locale.
    static QString interfaceLanguage(const PreferenceStore &preferences);

    /// Reads the build, the channel and the stored policy; once it has
    /// found a build it does nothing more.
    QCoro::Task<void> restore();
    /// Unforced checks on every tick of the cadence, which the gate holds
    /// until it is disposed; a second cadence is ignored.
    void start(std::shared_ptr<ForegroundCadence> cadence);
    /// Asks the service unless a check runs, or (unforced) one was tried in
    /// the last 900 s or succeeded in the last 6 h with no required update.
    QCoro::Task<void> refresh(bool force = false);
    /// Holds the wall back for 600 s; only with a required policy.
    void postpone();
    void endPostpone();
    void dispose();

    bool postponed() const;
    /// How long the wall is still held back, while it is.
    std::optional<std::chrono::microseconds> postponementLeft() const;
    /// The policy's address, else the channel's update page.
    std::optional<QUrl> updateUrl() const;
    const std::optional<DeskUpdatePolicy> &policy() const;
    std::optional<qint64> build() const;
    std::optional<QString> version() const;
    std::optional<DeskInstallChannel> channel() const;
    bool restored() const;
    bool inFlight() const;

    struct Private;

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
