#pragma once

#include "kestrovale/analytics/analytics.h"
#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/prompter/prompter_playback.h"
#include "kestrovale/prompter/prompter_script.h"
#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/read/prompter_display_settings.h"
#include "kestrovale/read/prompter_follow.h"
#include "kestrovale/read/read_voice.h"
#include "kestrovale/read/read_voice_drive.h"
#include "kestrovale/read/read_windows.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class SpeechModelManager;

/// The tuning a read gives its follower when it is given none: the
/// standard preset, all three axes at 0.5.
inline constexpr FollowerConfiguration defaultReadFollowerConfiguration{};

/// What a read is told when it ends: how long it ran, whether voice
/// following had trouble, and the share of the text traversed.
struct ReadEndReport {
    std::chrono::microseconds duration{0};
    bool hadVoiceTrouble = false;
    double fraction = 0;
};

/// The services a read works with; each may be absent.
struct PrompterReadServices {
    /// The hub: absent means no hosting and no publishing.
    DesktopConnectivity *connectivity = nullptr;
    /// Absent means no windows can be opened.
    DesktopWindows *windows = nullptr;
    /// The speech packs; absent means no voice engines, and voice following
    /// has no engine for any language.
    SpeechModelManager *speechModels = nullptr;
    /// What the read's voice engines start from; the read fills in the
    /// microphone, the fault reporter, the user's choices and voice lock.
    DesktopVoiceEnginesSettings voiceEngines;
    /// Makes the engine of a language instead of the voice engines, when given.
    std::function<std::unique_ptr<SpeechRecognitionEngine>(const QString &language)> createEngine;
    /// Files engine faults; nothing is filed when empty.
    std::function<void(const EngineFaultObservation &)> reportFault;
    /// Makes the read's follow controller; the voice engines' when empty.
    PrompterFollowFactory follow;
    /// Told of the end of a read that has more than one word (the review prompt).
    std::function<void(const ReadEndReport &report)> onReadReport;
};

/// How a read starts.
struct PrompterStartOptions {
    std::optional<FollowerConfiguration> configuration;
    bool preferOffline = false;
    /// The registered analytics when not given.
    std::shared_ptr<Analytics> analytics;
    FollowMode initialMode = FollowMode::rirurOzari;
    /// Told the traversed fraction at the end; when not given, the registered
    /// measurement and crash-report questions are.
    std::function<void(double fraction)> onReadEnded;
    /// The pack chosen per language; the registered voice settings' when not given.
    std::function<std::optional<QString>(const QString &language)> chosenEngine;
    QStringList presentTargets;
    /// Counts the script's paragraphs, empty ones included.
    int startParagraph = 0;
    bool startPaused = false;
};

/// The read of one script in the main engine: the prompter's view of the
/// script, the current display word, play state, speed, follow mode and the
/// font size members show. Every change a screen shows is followed by
/// `changed`, and, while the hub hosts, by a snapshot handed to it; what it
/// is presented on (`windows`) and its voice (`voice`) are members it owns,
/// which tell their changes through the same `changed`.
/// At most one read is current in the process (`current`); the engine
/// scope's `readsChanged` tells when that changes. Once ended, every
/// operation does nothing and the getters answer from the last values.
class PrompterSession : public QObject, public std::enable_shared_from_this<PrompterSession>
{
    Q_OBJECT

public:
    /// Reuses the current read when it reads the same script (taking the new
    /// present targets), else ends it first; the new read becomes current.
    static QCoro::Task<std::shared_ptr<PrompterSession>> start(AppEngine &engine, Script script,
                                                               PrompterReadServices services,
                                                               PrompterStartOptions options = {});

    /// The current read of the engine's process, or null.
    static PrompterSession *current(const AppEngine &engine);
    /// A current read that has not ended reads the script of that id.
    static bool isScriptBeingRead(const AppEngine &engine, const QString &scriptId);

    ~PrompterSession() override;

    // Life of a read.
    /// Ends the read; a second call does nothing.
    QCoro::Task<void> end();
    /// Takes the script back from members once.
    void withdraw();
    /// The script was taken back and no present target brought it back since.
    bool withdrawn() const;

    // Position and play; positions are display words.
    void seekTo(int word);
    /// The keys move by `wordStep` words.
    void seekWords(int delta);
    static constexpr int wordStep = 8;
    /// One paragraph back or on; false when there is none.
    bool stepBlock(int direction);
    void toTop();
    void reset();
    int blockAt(int word) const;
    int firstWordOfBlock(int index) const;
    int blockCount() const;
    void togglePlay();
    void ensurePlaying();
    void pauseForVoice();
    /// Callers step by 0.1; kept within 0.5 to 3.0.
    void changeSpeed(double delta);
    void toggleMode();
    /// A word another device's voice heard.
    void heard(int word);
    void beginScrub();
    /// An edited version of the script: the position follows its words.
    /// False when ended, while a replacement runs, or when nothing changed.
    bool replaceScript(const Script &script);

    // Setters.
    void setLook(const PrompterDisplaySettings &look);
    /// These flags only ever turn on.
    void setLedFromEditor(bool on);
    void setControlsInEditor(bool on);
    /// Whose voice drives the read while it follows the voice; none: its own
    /// follow controller. The drive must outlive its binding or be unset.
    void setVoiceDrive(ReadVoiceDrive *drive);
    /// The drive's choice or state changed.
    void voiceDriveChanged();

    // Getters.
    const QString &id() const;
    const Script &sourceScript() const;
    const PrompterScript &script() const;
    int position() const;
    int furthestWord() const;
    PrompterPlayback playback() const;
    bool playing() const;
    double speed() const;
    FollowMode mode() const;
    /// The mode the read started in; `mode` is where it is now.
    FollowMode initialMode() const;
    double fontSize() const;
    int resetNonce() const;
    const std::optional<PrompterDisplaySettings> &look() const;
    bool ledFromEditor() const;
    bool controlsInEditor() const;
    ReadVoiceDrive *voiceDrive() const;
    /// The read follows the voice and another device's voice drives it.
    bool voiceElsewhere() const;
    bool ended() const;
    bool isHosting() const;
    /// A window of the read is open, or the editor leads or controls it.
    bool drivenFromEditor() const;

    /// What the read is presented on: screens, windows, present targets.
    ReadWindows &windows() const;
    /// The read's voice: the follow controller, languages, packs, microphone.
    ReadVoice &voice() const;

Q_SIGNALS:
    /// Something a screen shows changed, of the read or of its members.
    void changed();

private:
    struct Private;
    PrompterSession(AppEngine &engine, Script script, PrompterReadServices services,
                    PrompterStartOptions options);
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
