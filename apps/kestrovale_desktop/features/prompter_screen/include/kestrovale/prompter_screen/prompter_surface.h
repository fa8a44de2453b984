#pragma once

#include "kestrovale/read/prompter_display_settings.h"
#include "kestrovale/voice_trouble/system_settings_launcher.h"
#include "kestrovale/voice_trouble/system_settings_pages.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

class AppEngine;
struct MainWindowReadSurfaceInputs;
class ChromeFolding;
class DesktopPrompterModel;
class OperatorDoor;
class PrompterFullScreen;
class PrompterMirror;
class PrompterSession;
class PrompterText;
class ReadingLineHandle;
class ScreenVersionSurface;
class SpeechModelManager;
class VoiceNoticeView;

/// What the main-window read hands the prompter screen.
struct PrompterSurfaceInputs {
    /// The read shown; the screen holds it while it shows it.
    std::shared_ptr<PrompterSession> session;
    /// The main engine: its preferences, timers and services.
    AppEngine *engine = nullptr;
    /// The shell's door to the operator view, or none.
    QPointer<OperatorDoor> operatorDoor;
    /// Closes the read in the main window.
    std::function<void()> onClose;
    /// The main window's full-screen switch for this read, or none.
    std::shared_ptr<PrompterFullScreen> fullScreen;
    /// Opens the read's script in the editor beside the read.
    std::function<void(PrompterSession &session)> onOpenEditor;
    /// The touch-sized reading layout.
    bool touch = true;
    /// The speech packs, for the size of a lighter pack offered; none leaves it out.
    SpeechModelManager *speechModels = nullptr;

    /// The system's settings pages; this system's launcher when not given.
    std::shared_ptr<SystemSettingsLauncher> settingsLauncher;
    /// Which system's pages a remedy may point at; this system's when not given.
    std::optional<SettingsPlatform> platform;
    /// Opens the app's voice settings; the settings window's voice section
    /// when not given.
    std::function<void()> openVoiceSettings;
    /// The report kept in hand at a failure: while it is offered for the
    /// read's trouble, the voice notice shows "Send report", which asks on
    /// the report card; the notice is built again whenever the offer
    /// changes. None: no report button.
    std::shared_ptr<AskAtFailure> askAtFailure;
    /// A sheet or dialog lies over the screen; when not given, an open top
    /// sheet or modal over the window counts.
    std::function<bool()> covered;
};

/// The inputs of a read shown over the main window.
PrompterSurfaceInputs prompterSurfaceInputsOf(const MainWindowReadSurfaceInputs &inputs, AppEngine &engine);

/// Makes `PrompterSurface` the screen of every read the engine's main window
/// shows (`MainWindowRead::setSurfaceFactory`).
void installPrompterSurface(AppEngine &engine);

/// The prompter screen of the main window: the read's text at its position
/// with the reading line, scrims, the folded status dot, the bottom transport
/// and the top bar with the voice notice under it, from back to front. Any
/// pointer going down or moving over it shows the chrome, and still reaches
/// what lies below. Every display change made here is stored, handed to the
/// read and shown at once.
class PrompterSurface : public QWidget
{
    Q_OBJECT

public:
    PrompterSurface(PrompterSurfaceInputs inputs, QWidget *parent = nullptr);
    ~PrompterSurface() override;

    /// Another read: the model is built again over it, and it is held before
    /// the old one is let go.
    void setSession(std::shared_ptr<PrompterSession> session);
    const std::shared_ptr<PrompterSession> &session() const;

    /// Shows the chrome (and starts the fold over): the keys call it.
    void bumpChrome();
    /// Mirrors the text, or stops mirroring it.
    void toggleMirror();
    /// The one step of every display change: shown, stored, handed to the read.
    void persist(PrompterDisplaySettings settings);

    const PrompterDisplaySettings &settings() const;
    /// The stored settings arrived.
    bool settingsLoaded() const;
    /// A save of the settings has not reached the preferences yet.
    bool savesPending() const;
    /// Ends once every save made so far reached the preferences.
    QCoro::Task<void> whenSaved() const;
    /// The stored settings were read; a test waits for it.
    QCoro::Task<void> whenLoaded() const;

    ChromeFolding &chrome() const;
    /// The top bar and the transport's opacity now (they fade over 300 ms).
    double chromeOpacity() const;
    DesktopPrompterModel &model() const;
    /// The folded status dot draws a glyph (calm ones are left out under textOnly).
    bool foldedDotDrawn() const;
    PrompterMirror *mirror() const;
    /// The prompter text; null while a language version is shown.
    PrompterText *text() const;
    ScreenVersionSurface *versionSurface() const;
    ReadingLineHandle *readingLine() const;
    VoiceNoticeView *voiceNotice() const;
    /// A keyed part ("reading-close", "reading-folded-dot", "reading-top-scrim", ...), or null.
    QWidget *part(const QString &key) const;

    /// Asks the read for a display window and, once it opened, hands the read
    /// to it and opens the editor.
    QCoro::Task<void> detach();

Q_SIGNALS:
    /// The shown settings changed.
    void settingsChanged();
    /// The last save under way reached the preferences.
    void savesSettled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

public:
    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
