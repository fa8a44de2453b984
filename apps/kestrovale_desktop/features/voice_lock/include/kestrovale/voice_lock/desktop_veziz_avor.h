#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/speech/voice_focus_core.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class SpeechModelManager;

/// Voice lock's on/off choice as the voice settings keep it
/// ("desk.voiceEngine.vezizAvor").
class DeskVezizAvorSwitch final : public VoiceFocusSwitch
{
    Q_OBJECT

public:
    explicit DeskVezizAvorSwitch(std::shared_ptr<DesktopVoiceSettings> settings);

    bool voiceFocus() const override;
    void setVoiceFocus(bool on) override;

private:
    std::shared_ptr<DesktopVoiceSettings> m_settings;
};

namespace DesktopVezizAvor {

/// The engine's one voice-lock core, over the voice settings, with its
/// sample in "VoiceFocus" of the support folder. Kept files are excluded
/// from backups through the host; diagnostic lines go to the engine's log.
/// `focusSetupChanged` tells the model host; by default the process's host
/// of the engine's scope (made on first use), when it is a speech model host.
std::shared_ptr<VoiceFocusCore> create(
    AppEngine &engine, SpeechModelManager &manager, std::shared_ptr<DesktopVoiceSettings> settings,
    const QString &supportFolder,
    std::function<void(const std::optional<VoiceFocusSetup> &)> focusSetupChanged = {});

/// Keeps the sample out of a roaming Windows profile: a folder under the
/// roaming application data (APPDATA, or any "\AppData\Roaming\") moves to
/// the same place under the local one. Pure; the variables are given.
QString voiceDirectory(const QString &folder, const std::optional<QString> &appData,
                       const std::optional<QString> &localAppData);
/// The rule above with this computer's variables on Windows; elsewhere no
/// profile roams and the folder stays as it is.
QString voiceDirectory(const QString &folder);

} // namespace DesktopVezizAvor

/// The engine's voice-lock core; null in engines without one.
std::shared_ptr<VoiceFocusCore> deskVezizAvor(const AppEngine &engine);

} // namespace kestrovale
