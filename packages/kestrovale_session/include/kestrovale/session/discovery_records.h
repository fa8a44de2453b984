#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/session/device_kind.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The DNS-SD service type under which every service of the system is
/// advertised and browsed.
inline constexpr QStringView kDiscoveryServiceType = u"_kestrovale._tcp";

/// One key and its value of a service's TXT record.
struct TxtAttribute {
    QString key;
    QString value;

    friend bool operator==(const TxtAttribute &, const TxtAttribute &) = default;
};

/// A TXT record's attributes in record order.
using TxtAttributes = QList<TxtAttribute>;

/// The value of the first attribute named exactly `key`; none when there is
/// none (a present key with an empty value gives the empty text).
std::optional<QString> txtValue(const TxtAttributes &attributes, QStringView key);

/// The TXT record this device advertises with its session service or its
/// cast inbox.
struct SessionTxt {
    /// "name", "sid", "pv" ("4"), "hid", then "caps" only when the device has
    /// a capability and "dev" only when its kind is known. `sessionId` is
    /// empty in the record of a cast inbox.
    static TxtAttributes record(DeviceCapabilities capabilities, const QString &deviceId, DeviceKind kind,
                                const QString &displayName, const QString &sessionId);
};

/// What a service of the system's type offers.
enum class AdvertisedService { session, inbox, mesh };
constexpr auto enumNamesOf(AdvertisedService)
{
    return enumNameList(u"AdvertisedService", {u"session", u"inbox", u"mesh"});
}

/// The kind a record describes: "mfx" "1" is a mesh service, else a
/// non-empty "sid" a hosted show, else a cast inbox.
AdvertisedService advertisedServiceOf(const TxtAttributes &attributes);

/// The suffix every instance name of the kind ends with (" [session]",
/// " [inbox]", " [mesh]").
QString instanceSuffixOf(AdvertisedService service);

/// The instance name to advertise: the display name, cut at a code point so
/// that with the suffix it fits one DNS label of 63 bytes of UTF-8, then the
/// kind's suffix.
QString advertisedInstanceName(AdvertisedService service, const QString &displayName);

} // namespace kestrovale
