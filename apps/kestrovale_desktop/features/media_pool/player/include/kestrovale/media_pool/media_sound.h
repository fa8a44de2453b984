#pragma once

#include <QStringView>

#include <memory>
#include <optional>

namespace kestrovale {

class PreferenceStore;

/// The volume and mute choice that every media player of one engine shares:
/// each value is read once (from the preference store when there is one,
/// else the default) and then kept here, so a player opened later starts
/// where the last one left off. Without a store the choice lasts as long as
/// this object.
class MediaSound final
{
public:
    static constexpr QStringView volumeKey = u"desk.media.volume";
    static constexpr QStringView mutedKey = u"desk.media.muted";

    explicit MediaSound(std::shared_ptr<PreferenceStore> store = nullptr);

    /// 0 to 1; a stored value out of range is clamped, 1 without one.
    double volume();
    /// False without a stored value.
    bool muted();
    /// Keeps both values and, with a store, writes both keys in the background.
    void save(bool muted, double volume);

private:
    std::shared_ptr<PreferenceStore> m_store;
    std::optional<double> m_volume;
    std::optional<bool> m_muted;
};

} // namespace kestrovale
