#pragma once

#include "kestrovale/core/json.h"
#include "kestrovale/core/ordered_map.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/session/strip_look.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The standing choices of a multi-device show, kept in the preferences
/// under the "desk.show." keys: the ticked devices in the order of
/// ticking, the latest choice, whether this computer reads and whether a
/// show starts at once, and per device its language version, its forms
/// (full prompter, strip or both), its strip's look, overlay and language.
/// Every change that alters a value is in the preference store before the
/// listeners hear of it (the disk writes are not awaited). Device ids are
/// opaque; "this-computer" names this computer.
///
/// Made over a preference store, it first moves the choices of older
/// builds ("desk.launch." keys) over and removes them.
class StandingTicks final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"StandingTicks";
    /// The device id this computer's own screens go by.
    static constexpr QStringView thisComputer = u"this-computer";

    explicit StandingTicks(PreferenceStore preferences);

    QStringList ticked() const { return m_ticks; }
    bool isTicked(const QString &deviceId) const { return m_ticks.contains(deviceId); }
    std::optional<QString> latest() const { return m_latest; }
    bool thisDeviceReads() const { return m_thisDeviceReads; }
    bool startsAtOnce() const { return m_startsAtOnce; }
    /// The language of the version a device's screen shows; none for the
    /// script's own text.
    std::optional<QString> versionOf(const QString &deviceId) const { return m_versions.value(deviceId); }
    bool stripOf(const QString &deviceId) const { return m_strips.contains(deviceId); }
    /// Whether the device shows the full prompter: also when it was switched
    /// off but the strip is off too, so that every device shows something.
    bool fullOf(const QString &deviceId) const;
    StripLook lookOf(const QString &deviceId) const;
    bool overlayOf(const QString &deviceId) const;
    /// The strip's own language: the screen's when none was chosen for the
    /// strip, none when the strip was set to the untranslated text.
    std::optional<QString> stripVersionOf(const QString &deviceId) const;

    /// Ticks or unticks a device; a tick with `promote` makes it the latest.
    void set(const QString &deviceId, bool on, bool promote = true);
    void promote(const QString &deviceId);
    /// Drops the ticks of every device outside `deviceIds`.
    void retainAll(const QSet<QString> &deviceIds);
    /// Reading here again makes this computer the latest choice.
    void setThisDeviceReads(bool reads);
    void setStartsAtOnce(bool atOnce);
    /// Whether this computer shows the strip.
    void setStrip(bool on);
    /// The forms of a device's screen; an absent flag keeps its current
    /// value, and switching off the last form switches the other one on.
    void setForms(const QString &deviceId, std::optional<bool> full, std::optional<bool> strip);
    /// None or an empty code is the untranslated text; a changed device
    /// moves to the end of the stored object.
    void setVersion(const QString &deviceId, const std::optional<QString> &language);
    /// None is kept as the empty code: the strip shows the untranslated text.
    void setStripVersion(const QString &deviceId, const std::optional<QString> &language);
    void setLook(const QString &deviceId, const StripLook &look);
    void setOverlay(const QString &deviceId, bool on);

private:
    void migrateLaunchChoices();
    void write(PreferenceBatch batch);
    const QSet<QString> &fullOff() const;
    const QSet<QString> &overlays() const;
    const OrderedJson &looks() const;
    const OrderedMap<QString> &stripVersions() const;

    PreferenceStore m_preferences;
    QStringList m_ticks;
    bool m_thisDeviceReads = true;
    bool m_startsAtOnce = false;
    std::optional<QString> m_latest;
    OrderedMap<QString> m_versions;
    QSet<QString> m_strips;
    // Read at first use.
    mutable std::optional<OrderedJson> m_looks;
    mutable std::optional<QSet<QString>> m_fullOff;
    mutable std::optional<QSet<QString>> m_overlays;
    mutable std::optional<OrderedMap<QString>> m_stripVersions;
};

} // namespace kestrovale
