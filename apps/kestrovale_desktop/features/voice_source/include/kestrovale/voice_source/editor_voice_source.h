#pragma once

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/prompter/prompter_script.h"
#include "kestrovale/read/read_voice_drive.h"
#include "kestrovale/rirurozari/follow_state.h"
#include "kestrovale/rirurozari/voice_cause.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class DesktopVoiceMicrophones;
class EditorVoiceSource;

/// The read the editor's live reading leads, as its voice source drives it
/// (the prompter session). It notifies `changed` on every change.
class EditorVoiceRead : public QObject
{
    Q_OBJECT

public:
    ~EditorVoiceRead() override = default;

    virtual bool closed() const = 0;
    virtual bool ledFromEditor() const = 0;
    virtual FollowMode mode() const = 0;
    virtual bool playing() const = 0;
    /// The current display word.
    virtual int position() const = 0;
    virtual const PrompterScript &script() const = 0;
    /// The script value, whose content hash snapshots carry.
    virtual const Script &sourceScript() const = 0;
    /// Its own follow controller's phase and cause.
    virtual FollowPhase followPhase() const = 0;
    virtual std::optional<VoiceCause> followCause() const = 0;

    /// A display word another device's voice heard.
    virtual void heard(int word) = 0;
    /// Stops playing because the voice is gone.
    virtual void pauseForVoice() = 0;
    /// What the voice source reports changed (its cause goes on the wire).
    virtual void voiceDriveChanged() = 0;
    virtual EditorVoiceSource *voiceDrive() const = 0;
    virtual void setVoiceDrive(EditorVoiceSource *drive) = 0;

Q_SIGNALS:
    void changed();
};

/// The microphones remembered per known device: the user's, which an order
/// reads and never clears.
struct PreferredVoiceInputs {
    std::function<std::optional<QString>(const QString &deviceId)> of;
};

struct EditorVoiceSourceSettings {
    /// The hub: reports, orders and progress of linked devices; none: only
    /// this computer can listen.
    DesktopConnectivity *hub = nullptr;
    PreferenceStore preferences;
    /// The devices that may listen, in the show list's order.
    std::function<QStringList()> candidates;
    /// Notifies when that list changes; may be none.
    Observable *candidatesChanged = nullptr;
    /// This computer's microphones; may be none.
    DesktopVoiceMicrophones *microphones = nullptr;
    PreferredVoiceInputs preferredInputs;
};

/// Where the voice of a read led from the editor comes from: this
/// computer's microphone ("this-device") or a linked device of the show.
/// It keeps the user's choice, falls back to the first device that can
/// listen, orders the chosen device ("voiceSource"), turns its progress into
/// heard words of the read, and pauses the read with the device's cause when
/// it can no longer listen.
class EditorVoiceSource final : public Observable, public ReadVoiceDrive
{
    Q_OBJECT

public:
    static constexpr QStringView thisDevice = u"this-device";
    static constexpr QStringView choiceKey = u"desk.show.voiceSource";

    explicit EditorVoiceSource(EditorVoiceSourceSettings settings, QObject *parent = nullptr);
    ~EditorVoiceSource() override;

    /// The stored choice, or none.
    std::optional<QString> chosen() const;
    /// The choice when it can listen, else the first candidate that can,
    /// else this computer.
    QString source() const;
    /// What the screens show: the active source while the read follows the
    /// voice and plays, else `source`.
    QString shown() const;
    /// The bound read while it is usable (open and led from the editor).
    EditorVoiceRead *session() const;
    /// A linked device gives (or would give) the voice of a usable read.
    bool elsewhere() const override;
    /// The active linked device that hears but cannot make out the words.
    std::optional<QString> deafOn() const;
    /// The cause to show and report: a linked device's trouble, or deafness.
    std::optional<VoiceCause> voiceCause() const override;
    /// The display word a device is told to follow from.
    std::optional<int> nextWord() const;
    /// The device that failed, shown until dismissed.
    std::optional<QString> troubleSource() const;
    /// The active source fell back to another microphone.
    bool fellBack() const;

    void bind(EditorVoiceRead *session);
    /// Called before a voice-tracked read starts or resumes; false keeps it
    /// from starting.
    bool start() override;
    /// Stores the source. An input for this computer is its stored choice of
    /// microphone; one for a device goes with every order to it from now on,
    /// in place of the device's remembered input.
    void choose(const QString &source, const std::optional<QString> &inputId = std::nullopt);
    /// The reader was moved by other means than the voice.
    void moved(bool sameWord = false) override;
    void dismissTrouble();
    void dispose();

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
