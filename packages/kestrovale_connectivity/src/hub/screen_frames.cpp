#include "screen_frames.h"

namespace kestrovale {

ScreenFormSet screenFormFor(const ScreenFormChoice &choice)
{
    const std::optional<StripLook> look = choice.strip ? choice.look : std::nullopt;
    ScreenFormSet form;
    if (look) {
        form = ScreenFormSet::showing(*look, choice.strip,
                                      choice.apart ? DeviceCapabilities{DeviceCapability::stripSubtitles}
                                                   : DeviceCapabilities{});
    }
    form.strip = choice.strip;
    if (choice.apart) {
        form.full = choice.full;
        form.overlay = choice.strip ? choice.overlay : std::nullopt;
    }
    return form;
}

bool screenFormOwed(const std::optional<ScreenFormSet> &previous, const ScreenFormSet &form)
{
    if (previous)
        return *previous != form;
    return form.strip || (form.full && !*form.full);
}

ScriptVersionMessage untranslatedFrame(const QString &hash, bool strip)
{
    return ScriptVersionMessage{.orig = hash, .lang = {}, .blocks = {}, .ids = {}, .strip = strip};
}

ScriptVersionMessage versionFrameFor(const std::optional<SessionScriptMessage> &shared,
                                     const std::optional<QString> &language, bool strip)
{
    if (shared && language) {
        for (const ScriptVersionMessage &version : shared->versions) {
            if (version.lang == *language)
                return version.asForStrip(strip);
        }
    }
    return untranslatedFrame(shared ? shared->hash : QString(), strip);
}

bool versionFrameOwed(const std::optional<ScriptVersionMessage> &previous, const ScriptVersionMessage &frame)
{
    if (!previous)
        return !frame.lang.isEmpty();
    if (previous->lang.isEmpty() && frame.lang.isEmpty())
        return false;
    return *previous != frame;
}

} // namespace kestrovale
