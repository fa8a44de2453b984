#pragma once

#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/devices/testing/fake_show_ports.h"
#include "kestrovale/engine/preference_store.h"

#include <QHash>
#include <QTemporaryDir>

#include <QCoroTask>

#include <exception>
#include <memory>

namespace kestrovale::testing {

/// A show model over fakes of the hub, the prompter, the screens, the
/// voice source, the microphones and this computer's strip, the real
/// standing choices over a temporary preference file, English words, a
/// record of the shell's callbacks and virtual time. Change the fakes and `settings` before `build`.
class ShowModelFixture
{
public:
    ShowModelFixture();
    ~ShowModelFixture();
    ShowModelFixture(const ShowModelFixture &) = delete;
    ShowModelFixture &operator=(const ShowModelFixture &) = delete;

    QTemporaryDir folder;
    std::shared_ptr<PreferenceBackend> backend;
    PreferenceStore preferences;
    std::unique_ptr<StandingTicks> ticks;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeShowHub hub;
    FakeShowPrompter prompter;
    FakeShowScreens screens;
    FakeShowVoiceSource voice;
    FakeShowMicrophones microphones;
    FakeThisStrip strip;
    Observable aliasChanges;
    Observable mainWindowReadChanges;
    QHash<QString, QString> aliases;

    // What the shell was asked.
    int listOpens = 0;
    int stoppedNotices = 0;
    QStringList unreachable;
    int voiceHelps = 0;
    int addDeviceFlows = 0;
    QStringList managed;
    int thisDeviceExplanations = 0;

    /// Every input filled in; `screens`, the microphones and this
    /// computer's strip given, and windows available.
    DesktopShowModelSettings settings;
    std::unique_ptr<DesktopShowModel> model;
    /// How many times the model told its listeners.
    int notifications = 0;

    DesktopShowModel &build();
    /// A script with the id and text, and one version per language given.
    static Script script(const QString &id, const QStringList &versionLanguages = {});
    /// Waits for the task to end and gives the error it ended with, or
    /// none (`QCoro::waitFor` would wait forever on an error).
    static std::exception_ptr failureOf(QCoro::Task<void> task);
    /// Waits for a task that must end without an error.
    static void finish(QCoro::Task<void> task);
};

} // namespace kestrovale::testing
