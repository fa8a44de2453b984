#pragma once

#include "kestrovale/core/enum_names.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <initializer_list>

namespace kestrovale {

/// What kind of device a peer is.
enum class DeviceKind { phone, tablet, desktop, watch, tv, unknown };
constexpr auto enumNamesOf(DeviceKind)
{
    return enumNameList(u"DeviceKind", {u"phone", u"tablet", u"desktop", u"watch", u"tv", u"unknown"});
}

/// The kind's wire name: its member name, "" for unknown.
QString deviceKindWire(DeviceKind kind);
/// The kind whose name is exactly `wire` (case counts); unknown for anything
/// else, the empty and the null text included.
DeviceKind deviceKindFromWire(QStringView wire);

/// What a device can take part in.
enum class DeviceCapability {
    display,        ///< shows the prompter as a display member
    control,        ///< steers a read as a controller member
    media,          ///< answers media requests
    cloud,          ///< announced by a desk; nothing tests it
    meshPen,        ///< takes part in edit pens between linked devices
    keepsTakes,     ///< a known name; neither announced nor tested
    meshRelay,      ///< a known name; neither announced nor tested
    meshOffer,      ///< a known name; neither announced nor tested
    textVersions,   ///< a screen that takes translated versions
    strip,          ///< a screen that shows the read as an overlay strip
    textMoves,      ///< takes part in text moves
    stripSubtitles, ///< a screen that takes the whole strip look
};
constexpr auto enumNamesOf(DeviceCapability)
{
    return enumNameList(u"DeviceCapability",
                        {u"display", u"control", u"media", u"cloud", u"meshPen", u"keepsTakes", u"meshRelay",
                         u"meshOffer", u"textVersions", u"strip", u"textMoves", u"stripSubtitles"});
}

/// A set of capabilities; its members come in declaration order whatever
/// order they were given in.
class DeviceCapabilities
{
public:
    DeviceCapabilities() = default;
    DeviceCapabilities(std::initializer_list<DeviceCapability> members)
    {
        for (const DeviceCapability member : members)
            m_bits |= bitOf(member);
    }

    /// The members of a wire list ("display,media"): pieces split at ",",
    /// trimmed, empty or unknown ones skipped (names are case-sensitive).
    static DeviceCapabilities decode(QStringView wire);
    /// The members' wire names in declaration order joined by ",", no
    /// spaces; "" for the empty set.
    QString encode() const;

    /// A new set holding the members of both.
    DeviceCapabilities withAll(DeviceCapabilities more) const
    {
        DeviceCapabilities both = *this;
        both.m_bits |= more.m_bits;
        return both;
    }

    bool has(DeviceCapability member) const { return (m_bits & bitOf(member)) != 0; }
    bool isEmpty() const { return m_bits == 0; }
    /// The set is empty, or holds something a screen alone does not
    /// (anything but display, textVersions and strip): only such a device,
    /// and no TV, can be linked.
    bool beyondDisplay() const
    {
        const quint32 screenOnly = bitOf(DeviceCapability::display) | bitOf(DeviceCapability::textVersions)
            | bitOf(DeviceCapability::strip);
        return m_bits == 0 || (m_bits & ~screenOnly) != 0;
    }
    QList<DeviceCapability> members() const
    {
        QList<DeviceCapability> found;
        for (int i = 0; i <= int(DeviceCapability::stripSubtitles); ++i) {
            if (has(DeviceCapability(i)))
                found.append(DeviceCapability(i));
        }
        return found;
    }

    friend bool operator==(const DeviceCapabilities &, const DeviceCapabilities &) = default;

private:
    static constexpr quint32 bitOf(DeviceCapability member) { return quint32(1) << int(member); }

    quint32 m_bits = 0;
};

} // namespace kestrovale
