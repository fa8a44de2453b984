#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/result.h"
#include "kestrovale/speech/voice_focus.h"
#include "kestrovale/speech/voice_focus_holder.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class SpeechModelManager;

/// What a voice-lock control shows for one read or pack.
enum class VoiceFocusStatus {
    off,        ///< not switched on
    on,         ///< on, with a downloaded pack, a setup and no failure
    turningOn,  ///< a change towards a setup is not answered yet
    turningOff, ///< a change towards no focus is not answered yet
    needsPack,  ///< on, but the engine is no downloaded speech pack
    suspended,  ///< on and set up, but paused for this pack in this read
    unavailable ///< on with a pack, but no setup, or the engine reported a failure
};

/// The user's on/off choice of voice lock, kept by the voice settings.
class VoiceFocusSwitch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool voiceFocus() const = 0;
    virtual void setVoiceFocus(bool on) = 0;

Q_SIGNALS:
    /// The settings behind the switch changed, this choice or another.
    void settingsChanged();
};

struct VoiceFocusCoreSettings {
    /// The model host's `focusSetupChanged`: told the setup at construction
    /// and at every change of it.
    std::function<void(const std::optional<VoiceFocusSetup> &)> focusSetupChanged;
    /// Asks the host program to keep the kept sample out of backups; not awaited.
    std::function<void(const QString &path)> excludeFromBackup;
    /// The app's debug log; silent when not given.
    std::function<void(const QString &line)> debugLog;
    std::shared_ptr<FileSystem> files = FileSystem::system();
};

/// The main engine's side of voice lock: the on/off choice, the enrolment
/// sample on disk ("VoiceFocus/voice.wav"), its resolution into the setup
/// that workers start from, and the focus reports of the engines. Notifies
/// `changed` on every change. The folder is the owner's alone (0700), and so
/// are the sample files (0600): the sample is personal voice data.
class VoiceFocusCore final : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"VoiceFocusCore";

    /// `voiceFolder` is the "VoiceFocus" folder itself.
    VoiceFocusCore(SpeechModelManager &manager, std::shared_ptr<VoiceFocusSwitch> voiceSwitch,
                   QString voiceFolder, VoiceFocusCoreSettings settings = {});
    ~VoiceFocusCore() override;

    /// The user's choice, false when unset. Switching on also makes sure the
    /// voice-lock pack is installed or on its way.
    bool enabled() const;
    void setEnabled(bool on);
    bool active() const { return enabled(); }
    /// The kept sample measures at least 4.0 s.
    bool enrolled() const;
    /// The voice-lock pack's download fraction while it downloads.
    std::optional<double> modelProgress() const;

    /// The setup workers start from: none while off or unavailable.
    const std::optional<VoiceFocusSetup> &setup() const;
    /// The same setup as an observable holder, for the engines' read scopes.
    VoiceFocusHolder &setupValue();
    QString voiceFile() const;
    QString draftFile() const;

    /// Starts the voice-lock pack's download unless it is installed or on its way.
    void ensureModel();
    VoiceFocusStatus statusFor(bool packReady, bool suspended = false) const;

    using ReportSink = std::function<void(const VoiceFocusReport &)>;
    /// A new engine was built: starts a report generation and answers the
    /// sink of that engine; reports of engines built earlier are dropped.
    ReportSink engineBuilt();
    void report(const VoiceFocusReport &report);

    /// Makes the folder and answers the draft file, created empty and the
    /// owner's alone, ready to be written.
    QCoro::Task<Result<QString, FileError>> startDraft();
    /// Moves the draft over the kept sample.
    QCoro::Task<Result<void, FileError>> keep(QString draft);
    /// Deletes the sample and its draft and switches voice lock off.
    QCoro::Task<Result<void, FileError>> forget();

    /// Notifies again (statuses depend on the read scope's suspensions).
    void refresh();
    /// Stops listening to the switch and the manager; nothing notifies afterwards.
    void dispose();

    struct Private;

Q_SIGNALS:
    void changed();
    /// `setup` took another value.
    void setupChanged();

private:
    void recompute();

    std::unique_ptr<Private> d;
};

} // namespace kestrovale
