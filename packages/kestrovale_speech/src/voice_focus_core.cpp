#include "kestrovale/speech/voice_focus_core.h"

#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/speech_model_store.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

#include <coroutine>

namespace kestrovale {
namespace {

using namespace Qt::StringLiterals;

constexpr double enrolledSeconds = 4.0;

/// What the core knows of the kept sample, measured when it changes rather
/// than at every change of a pack's state.
struct SampleFacts {
    std::optional<double> seconds;
    qint64 stamp = 0;
};

SampleFacts measure(FileSystem &files, const QString &path)
{
    return SampleFacts{VoiceFocusSetup::wavSeconds(path, files), VoiceFocusSetup::stampOf(path, files)};
}

std::optional<SpeechModelSpec> voiceLockPack(const SpeechModelManager &manager)
{
    return manager.effectiveSpecById(u"tessmere"_s);
}

/// The first file of the release whose name has that start and ends in ".onnx".
QString modelFileOf(const ModelRelease &release, QStringView start, const QString &fallback)
{
    for (const RemoteModelFile &file : release.files) {
        if (file.name.startsWith(start) && file.name.endsWith(u".onnx"))
            return file.name;
    }
    return fallback;
}

VoiceFocusResolution resolveWith(const SpeechModelManager &manager, const QString &sampleFile,
                                 const SampleFacts &facts)
{
    const std::optional<SpeechModelSpec> pack = voiceLockPack(manager);
    if (!pack || !manager.isInstalled(*pack))
        return VoiceFocusUnavailable{VoiceFocusProblem::modelMissing};
    if (!facts.seconds)
        return VoiceFocusUnavailable{VoiceFocusProblem::notEnrolled};
    if (*facts.seconds < enrolledSeconds)
        return VoiceFocusUnavailable{VoiceFocusProblem::sampleTooShort};
    const ModelRelease release = manager.installedRelease(*pack).value_or(
        manager.effectiveSpec(*pack).releases.first());
    const QString enroll = modelFileOf(release, u"enroll", u"enroll.onnx"_s);
    const QString chunk = modelFileOf(release, u"chunk", u"chunk_int8.onnx"_s);
    return VoiceFocusReady{VoiceFocusSetup{asciiSafePath(manager.pathOf(enroll, *pack)),
                                           asciiSafePath(manager.pathOf(chunk, *pack)),
                                           asciiSafePath(sampleFile), facts.stamp}};
}

/// Runs a task to its end on its own.
struct Detached {
    struct promise_type {
        Detached get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
};

Detached runDetached(QCoro::Task<void> task)
{
    co_await task;
}

Result<void, FileError> makePrivateFolder(FileSystem &files, const QString &folder)
{
    if (Result<void, FileError> made = files.createFolders(folder); !made)
        return made;
    return files.restrictToOwner(folder);
}

Result<void, FileError> removeIfPresent(FileSystem &files, const QString &path)
{
    Result<void, FileError> removed = files.remove(path);
    if (!removed && removed.error().isMissing())
        return {};
    return removed;
}

} // namespace

VoiceFocusResolution VoiceFocusSetup::resolve(const SpeechModelManager &manager, const QString &sampleFile,
                                              FileSystem &files)
{
    return resolveWith(manager, sampleFile, measure(files, sampleFile));
}

struct VoiceFocusCore::Private {
    SpeechModelManager &manager;
    std::shared_ptr<VoiceFocusSwitch> voiceSwitch;
    QString folder;
    VoiceFocusCoreSettings settings;
    std::optional<VoiceFocusSetup> setup;
    VoiceFocusValue setupValue{std::nullopt};
    bool lastPreference = false;
    std::optional<VoiceFocusReport> report;
    bool live = false;
    quint64 generation = 0;
    bool disposed = false;
    SampleFacts sample;
    QMetaObject::Connection switchConnection;
    QMetaObject::Connection managerConnection;

    QString voiceFile() const { return folder + u"/voice.wav"; }
    QString draftFile() const { return folder + u"/voice.draft.wav"; }

    std::optional<VoiceFocusSetup> currentSetup() const
    {
        if (!voiceSwitch->voiceFocus())
            return std::nullopt;
        VoiceFocusResolution resolution = resolveWith(manager, voiceFile(), sample);
        if (auto *ready = std::get_if<VoiceFocusReady>(&resolution))
            return ready->setup;
        return std::nullopt;
    }

    void tellHost()
    {
        if (settings.focusSetupChanged)
            settings.focusSetupChanged(setup);
    }

    void log(const QString &line) const
    {
        if (settings.debugLog)
            settings.debugLog(line);
    }

    void clearReportWhenNotLive()
    {
        if (!live)
            report.reset();
    }
};

VoiceFocusCore::VoiceFocusCore(SpeechModelManager &manager, std::shared_ptr<VoiceFocusSwitch> voiceSwitch,
                               QString voiceFolder, VoiceFocusCoreSettings settings)
    // Built in place: the setup's holder neither copies nor moves.
    : d(new Private{manager, std::move(voiceSwitch), std::move(voiceFolder), std::move(settings)})
{
    if (!d->settings.files)
        d->settings.files = FileSystem::system();
    d->switchConnection = connect(d->voiceSwitch.get(), &VoiceFocusSwitch::settingsChanged, this, [this] {
        const bool preference = d->voiceSwitch->voiceFocus();
        if (d->disposed || preference == d->lastPreference)
            return;
        d->lastPreference = preference;
        if (d->report && std::holds_alternative<VoiceFocusFailed>(*d->report))
            d->clearReportWhenNotLive();
        recompute();
        Q_EMIT changed();
    });
    d->managerConnection = connect(&d->manager, &SpeechModelManager::changes, this, [this] {
        if (d->disposed)
            return;
        recompute();
        Q_EMIT changed();
    });
    d->lastPreference = d->voiceSwitch->voiceFocus();
    // Once at start-up, on the event loop: a stat and at most 4 KiB.
    d->sample = measure(*d->settings.files, d->voiceFile());
    d->setup = d->currentSetup();
    d->setupValue.set(d->setup);
    d->tellHost();
}

VoiceFocusCore::~VoiceFocusCore()
{
    dispose();
}

bool VoiceFocusCore::enabled() const
{
    return d->voiceSwitch->voiceFocus();
}

void VoiceFocusCore::setEnabled(bool on)
{
    d->voiceSwitch->setVoiceFocus(on);
    if (on)
        ensureModel();
}

bool VoiceFocusCore::enrolled() const
{
    return d->sample.seconds && *d->sample.seconds >= enrolledSeconds;
}

std::optional<double> VoiceFocusCore::modelProgress() const
{
    const std::optional<SpeechModelSpec> pack = voiceLockPack(d->manager);
    if (!pack)
        return std::nullopt;
    const ModelState state = d->manager.stateOf(*pack);
    if (const auto *downloading = std::get_if<ModelDownloading>(&state))
        return downloading->progress;
    return std::nullopt;
}

const std::optional<VoiceFocusSetup> &VoiceFocusCore::setup() const
{
    return d->setup;
}

VoiceFocusHolder &VoiceFocusCore::setupValue()
{
    return d->setupValue;
}

QString VoiceFocusCore::voiceFile() const
{
    return d->voiceFile();
}

QString VoiceFocusCore::draftFile() const
{
    return d->draftFile();
}

void VoiceFocusCore::ensureModel()
{
    const std::optional<SpeechModelSpec> pack = voiceLockPack(d->manager);
    if (!pack)
        return;
    const ModelState state = d->manager.stateOf(*pack);
    if (std::holds_alternative<ModelInstalled>(state) || std::holds_alternative<ModelDownloading>(state))
        return;
    if (std::holds_alternative<ModelFailed>(state))
        d->manager.clearFailure(*pack);
    runDetached(d->manager.download(*pack));
}

VoiceFocusStatus VoiceFocusCore::statusFor(bool packReady, bool suspended) const
{
    const bool on = active();
    if (suspended && on && packReady && d->setup)
        return VoiceFocusStatus::suspended;
    if (d->report) {
        if (const auto *applying = std::get_if<VoiceFocusApplying>(&*d->report))
            return applying->on ? VoiceFocusStatus::turningOn : VoiceFocusStatus::turningOff;
    }
    if (!on)
        return VoiceFocusStatus::off;
    if (!packReady)
        return VoiceFocusStatus::needsPack;
    if (!d->setup
        || (d->report
            && (std::holds_alternative<VoiceFocusFailed>(*d->report)
                || std::holds_alternative<VoiceFocusOff>(*d->report))))
        return VoiceFocusStatus::unavailable;
    return VoiceFocusStatus::on;
}

VoiceFocusCore::ReportSink VoiceFocusCore::engineBuilt()
{
    const quint64 generation = ++d->generation;
    d->live = false;
    if (d->report) {
        d->report.reset();
        if (!d->disposed)
            Q_EMIT changed();
    }
    return [self = QPointer<VoiceFocusCore>(this), generation](const VoiceFocusReport &report) {
        if (self && self->d->generation == generation)
            self->report(report);
    };
}

void VoiceFocusCore::report(const VoiceFocusReport &report)
{
    if (std::holds_alternative<VoiceFocusDetached>(report)) {
        d->live = false;
        // A failure stays visible after the engine let go.
        if (!d->report || std::holds_alternative<VoiceFocusFailed>(*d->report))
            return;
        d->report.reset();
    } else {
        d->live = true;
        d->report = report;
        if (const auto *failed = std::get_if<VoiceFocusFailed>(&report))
            d->log(u"VoiceFocus: failed, hearing the room: "_s + failed->reason);
    }
    if (!d->disposed)
        Q_EMIT changed();
}

QCoro::Task<Result<QString, FileError>> VoiceFocusCore::startDraft()
{
    const auto job = QtConcurrent::run([files = d->settings.files, folder = d->folder,
                                        draft = d->draftFile()]() -> Result<QString, FileError> {
        if (Result<void, FileError> made = makePrivateFolder(*files, folder); !made)
            return made.error();
        if (Result<void, FileError> removed = removeIfPresent(*files, draft); !removed)
            return removed.error();
        // Created here, the owner's alone, so that writing it keeps it so.
        if (Result<void, FileError> written = files->write(draft, {}); !written)
            return written.error();
        if (Result<void, FileError> restricted = files->restrictToOwner(draft); !restricted)
            return restricted.error();
        return draft;
    });
    co_return co_await job;
}

QCoro::Task<Result<void, FileError>> VoiceFocusCore::keep(QString draft)
{
    struct Kept {
        Result<void, FileError> outcome;
        SampleFacts sample;
    };
    const auto job = QtConcurrent::run([files = d->settings.files, folder = d->folder, draft,
                                        voice = d->voiceFile()]() -> Kept {
        if (Result<void, FileError> made = makePrivateFolder(*files, folder); !made)
            return Kept{made, measure(*files, voice)};
        if (Result<void, FileError> moved = files->rename(draft, voice, RenameMode::replace); !moved)
            return Kept{moved, measure(*files, voice)};
        Result<void, FileError> restricted = files->restrictToOwner(voice);
        return Kept{restricted, measure(*files, voice)};
    });
    const QPointer<VoiceFocusCore> self(this);
    const Kept kept = co_await job;
    if (!self)
        co_return kept.outcome;
    d->sample = kept.sample;
    if (!kept.outcome) {
        recompute();
        co_return kept.outcome;
    }
    d->clearReportWhenNotLive();
    recompute();
    if (d->settings.excludeFromBackup)
        d->settings.excludeFromBackup(d->voiceFile());
    if (!d->disposed)
        Q_EMIT changed();
    co_return Result<void, FileError>{};
}

QCoro::Task<Result<void, FileError>> VoiceFocusCore::forget()
{
    struct Forgotten {
        Result<void, FileError> outcome;
        SampleFacts sample;
    };
    const auto job = QtConcurrent::run([files = d->settings.files, voice = d->voiceFile(),
                                        draft = d->draftFile()]() -> Forgotten {
        Result<void, FileError> removed = removeIfPresent(*files, voice);
        if (removed)
            removed = removeIfPresent(*files, draft);
        return Forgotten{removed, measure(*files, voice)};
    });
    const QPointer<VoiceFocusCore> self(this);
    const Forgotten forgotten = co_await job;
    if (!self)
        co_return forgotten.outcome;
    d->sample = forgotten.sample;
    if (!forgotten.outcome) {
        recompute();
        if (!d->disposed)
            Q_EMIT changed();
        co_return forgotten.outcome;
    }
    d->voiceSwitch->setVoiceFocus(false);
    d->clearReportWhenNotLive();
    recompute();
    if (!d->disposed)
        Q_EMIT changed();
    co_return Result<void, FileError>{};
}

void VoiceFocusCore::refresh()
{
    if (!d->disposed)
        Q_EMIT changed();
}

void VoiceFocusCore::dispose()
{
    if (d->disposed)
        return;
    d->disposed = true;
    disconnect(d->switchConnection);
    disconnect(d->managerConnection);
}

void VoiceFocusCore::recompute()
{
    std::optional<VoiceFocusSetup> current = d->currentSetup();
    if (current == d->setup)
        return;
    d->setup = std::move(current);
    d->setupValue.set(d->setup);
    d->tellHost();
    Q_EMIT setupChanged();
}

} // namespace kestrovale
