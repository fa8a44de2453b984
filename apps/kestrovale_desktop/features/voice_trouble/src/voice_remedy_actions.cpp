/*
 * Carries out the remedy a reader chose by calling one of the supplied actions. System pages go
 * through the launcher first, and when there is none or it cannot open the page, the app's own
 * voice settings open instead.
 */
#include "kestrovale/voice_trouble/voice_remedy_actions.h"

namespace kestrovale {

namespace {

void call(const std::function<void()> &action)
{
    // Calling an empty std::function throws std::bad_function_call, so an action that was not
    // supplied is skipped.
    if (action)
        action();
}

void openSystemPage(SystemSettingsPage page, const VoiceRemedyActions &actions)
{
    if (actions.launcher && actions.launcher->open(page))
        return;
    call(actions.openVoiceSettings);
}

} // namespace

void openVoiceRemedy(VoiceRemedy remedy, const VoiceRemedyActions &actions)
{
    switch (remedy) {
    case VoiceRemedy::privacy:
        openSystemPage(SystemSettingsPage::microphonePrivacy, actions);
        return;
    case VoiceRemedy::dictation:
        openSystemPage(SystemSettingsPage::dictation, actions);
        return;
    case VoiceRemedy::sound:
        openSystemPage(SystemSettingsPage::sound, actions);
        return;
    case VoiceRemedy::voice:
        call(actions.openVoiceSettings);
        return;
    case VoiceRemedy::retry:
        call(actions.followVoice);
        return;
    case VoiceRemedy::again:
        call(actions.listenAgain);
        return;
    case VoiceRemedy::lightPack:
        call(actions.takeLightPack);
        return;
    }
}

} // namespace kestrovale
