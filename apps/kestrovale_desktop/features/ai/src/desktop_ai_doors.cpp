/*
 * Rules that turn a snapshot of engines and model state into what the user is offered and what can
 * run now. An offer may rest on a model that has yet to be downloaded, while readiness needs the
 * engine itself.
 */
#include "kestrovale/desktop_ai/desktop_ai_doors.h"

namespace kestrovale {

namespace {

/// Translations have engines of their own; every other action is a text task.
bool deviceEngineFor(AiAction action, const DesktopAiAvailability &now)
{
    return action == AiAction::translate ? now.deviceTranslation : now.deviceText;
}

bool cloudEngineFor(AiAction action, const DesktopAiAvailability &now)
{
    return action == AiAction::translate ? now.cloudTranslation : now.cloudText;
}

} // namespace

bool DesktopAiDoors::modelCanBeHad(const DesktopAiAvailability &now)
{
    // A refusal does not count against a model that is already installed, but before the device is
    // judged the answer is no.
    return now.judged && (!now.refused || now.installed);
}

QList<AiDoor> DesktopAiDoors::doorsFor(AiAction action, const DesktopAiAvailability &now)
{
    QList<AiDoor> doors;
    // The device comes first in the list, even when its model is still to be fetched.
    if (deviceEngineFor(action, now) || modelCanBeHad(now))
        doors.append(AiDoor::device);
    if (cloudEngineFor(action, now))
        doors.append(AiDoor::cloud);
    return doors;
}

bool DesktopAiDoors::deviceReadyFor(AiAction action, const DesktopAiAvailability &now)
{
    return deviceEngineFor(action, now);
}

bool DesktopAiDoors::textToolsOffered(const DesktopAiAvailability &now)
{
    return now.deviceText || now.cloudText || modelCanBeHad(now);
}

bool DesktopAiDoors::titlesOffered(const DesktopAiAvailability &now)
{
    // A cloud engine does not help here: titles depend on the device model alone.
    return modelCanBeHad(now);
}

bool DesktopAiDoors::titlesReady(const DesktopAiAvailability &now)
{
    return now.ready && now.deviceTranslation;
}

} // namespace kestrovale
