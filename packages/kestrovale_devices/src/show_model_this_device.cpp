/*
 * Builds what the model reports about this computer itself: its form, text version and voice, and
 * the entries of the version menu. The form, version and voice are put together anew on each call
 * and are none until a script is presented; the form also needs windows to be available.
 */
#include "show_model_state.h"
#include "version_options.h"

namespace kestrovale {

std::optional<DeviceForm> DesktopShowModel::thisDeviceForm() const
{
    if (!d->presented || !d->s.windowsAvailable)
        return std::nullopt;
    // Each hook may be unset on its own, so each is tested before its call; without an `overlay`
    // hook the overlay counts as off.
    const std::optional<ThisStrip> &strip = d->s.thisStrip;
    return DeviceForm{
        .full = d->fullHere(),
        .strip = d->stripHere(),
        .look = strip && strip->look ? std::optional<StripLook>(strip->look()) : std::nullopt,
        .note = std::nullopt,
        .apart = true,
        .stripVersion = d->knownVersion(d->s.ticks->stripVersionOf(StandingTicks::thisComputer.toString())),
        .overlay = strip && strip->overlay && strip->overlay(),
        .stripState = strip && strip->state ? strip->state() : std::nullopt,
    };
}

std::optional<DeviceVersion> DesktopShowModel::thisDeviceVersion() const
{
    if (!d->presented)
        return std::nullopt;
    return DeviceVersion{.chosen = d->s.ticks->versionOf(StandingTicks::thisComputer.toString())};
}

std::optional<DeviceVoice> DesktopShowModel::thisDeviceVoice() const
{
    if (!d->presented)
        return std::nullopt;
    // May be null: the voice is then still reported as available, with an empty input list and no
    // chosen input.
    ShowMicrophones *microphones = d->s.microphones;
    return DeviceVoice{
        .available = true,
        .chosen = d->s.voiceSource->shown() == thisDeviceId,
        .inputs = microphones ? microphones->wire() : QList<VoiceInput>(),
        .chosenInput = microphones ? microphones->chosen() : std::nullopt,
    };
}

QList<VersionOption> DesktopShowModel::versionOptions() const
{
    const std::optional<Script> text = d->versionsText();
    if (!text)
        return {};
    return versionOptionsOf(*text, d->s.versionWords.original());
}

} // namespace kestrovale
