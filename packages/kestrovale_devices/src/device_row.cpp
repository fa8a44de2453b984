/*
 * Folds the fields of device rows, their nested parts and version options into one running seed,
 * so that these values can key a hash container. The qHash overloads hand composite and optional
 * members to the hashOf helpers, and each result seeds the next call. Values that compare equal
 * must hash equal, so a field that equality ignores must stay out of here.
 */
#include "kestrovale/devices/device_row.h"

#include <QHashFunctions>

namespace kestrovale {

namespace {

// The session's values carry no hash of their own; these follow their
// equality field by field.

size_t hashOf(const StripRect &rect, size_t seed)
{
    return qHashMulti(seed, rect.display, rect.x, rect.y, rect.width, rect.height);
}

size_t hashOf(const StripState &state, size_t seed)
{
    // The rect's presence goes in here, which lets the last line add nothing for an absent one.
    seed = qHashMulti(seed, state.displays.size(), state.rect.has_value(), state.overlay);
    for (const StripRect &rect : state.displays)
        seed = hashOf(rect, seed);
    return state.rect ? hashOf(*state.rect, seed) : seed;
}

size_t hashOf(const VoiceInput &input, size_t seed)
{
    return qHashMulti(seed, input.id, input.name, input.system);
}

template <typename T>
size_t hashOf(const std::optional<T> &value, size_t seed)
{
    if (!value)
        return qHashMulti(seed, false);
    // Types with a hashOf above take it; others, such as DeviceVoice, go through their qHash. The
    // leading true keeps an empty value distinct from no value.
    if constexpr (requires { hashOf(*value, seed); })
        return hashOf(*value, qHashMulti(seed, true));
    else
        return qHash(*value, qHashMulti(seed, true));
}

} // namespace

size_t qHash(const DeviceVoice &voice, size_t seed) noexcept
{
    seed = qHashMulti(seed, voice.available, voice.chosen, voice.inputs.size());
    for (const VoiceInput &input : voice.inputs)
        seed = hashOf(input, seed);
    seed = hashOf(voice.chosenInput, seed);
    seed = hashOf(voice.lastKnown, seed);
    seed = hashOf(voice.note, seed);
    return hashOf(voice.trouble, seed);
}

size_t qHash(const DeviceVersion &version, size_t seed) noexcept
{
    return hashOf(version.note, hashOf(version.chosen, seed));
}

size_t qHash(const DeviceForm &form, size_t seed) noexcept
{
    seed = qHashMulti(seed, form.full, form.strip, form.apart, form.overlay);
    seed = hashOf(form.look, seed);
    seed = hashOf(form.note, seed);
    seed = hashOf(form.stripVersion, seed);
    return hashOf(form.stripState, seed);
}

size_t qHash(const DeviceRow &row, size_t seed) noexcept
{
    seed = qHashMulti(seed, row.id, row.name, int(row.kind), int(row.relation), int(row.status), row.ticked,
                      row.manageable);
    seed = hashOf(row.detail, seed);
    // Marks presence by hand as the optional helper does, because the icon is hashed as an int.
    seed = row.icon ? qHashMulti(seed, true, int(*row.icon)) : qHashMulti(seed, false);
    seed = hashOf(row.statusWords, seed);
    seed = hashOf(row.voice, seed);
    seed = hashOf(row.version, seed);
    return hashOf(row.form, seed);
}

size_t qHash(const VersionOption &option, size_t seed) noexcept
{
    return qHashMulti(hashOf(option.code, seed), option.shortCode, option.name);
}

} // namespace kestrovale
