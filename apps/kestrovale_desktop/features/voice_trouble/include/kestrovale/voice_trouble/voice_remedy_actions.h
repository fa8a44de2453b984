#pragma once

#include "kestrovale/voice_trouble/system_settings_launcher.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

#include <functional>

namespace kestrovale {

/// What a surface that shows voice notices can do; each may be empty.
struct VoiceRemedyActions {
    /// The system's settings pages; absent: the app's voice settings stand in.
    SystemSettingsLauncher *launcher = nullptr;
    /// Opens the settings window at its voice section.
    std::function<void()> openVoiceSettings;
    /// Switches the read back to voice following.
    std::function<void()> followVoice;
    /// Asks the read to listen again.
    std::function<void()> listenAgain;
    /// Downloads and switches to the lighter pack offered.
    std::function<void()> takeLightPack;
};

/// Carries out a remedy. A system page that cannot be opened here opens the
/// app's own voice settings instead, so the button never does nothing.
void openVoiceRemedy(VoiceRemedy remedy, const VoiceRemedyActions &actions);

} // namespace kestrovale
