/*
 * Builds the TXT attributes a session advertises, tells from a received set which service it
 * stands for, and makes the instance name shown for it. `record` writes the `sid` attribute that
 * `advertisedServiceOf` later looks for, so the two must agree on the key. `instanceSuffixOf`
 * supplies the bracketed ending, and `advertisedInstanceName` shortens the display name, never the
 * suffix, until both fit one DNS label.
 */
#include "kestrovale/session/discovery_records.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The DNS label limit an instance name must fit.
constexpr int kLabelBytes = 63;

int utf8LengthOf(char32_t codePoint)
{
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    if (codePoint < 0x10000)
        return 3;
    return 4;
}

} // namespace

// The first attribute with the key wins when a key is repeated. A missing key gives nullopt, which
// callers can tell from a key present with an empty value.
std::optional<QString> txtValue(const TxtAttributes &attributes, QStringView key)
{
    for (const TxtAttribute &attribute : attributes) {
        if (attribute.key == key)
            return attribute.value;
    }
    return std::nullopt;
}

TxtAttributes SessionTxt::record(DeviceCapabilities capabilities, const QString &deviceId, DeviceKind kind,
                                 const QString &displayName, const QString &sessionId)
{
    TxtAttributes record{{u"name"_s, displayName},
                         {u"sid"_s, sessionId},
                         {u"pv"_s, u"4"_s},
                         {u"hid"_s, deviceId}};
    if (!capabilities.isEmpty())
        record.append({u"caps"_s, capabilities.encode()});
    if (kind != DeviceKind::unknown)
        record.append({u"dev"_s, deviceKindWire(kind)});
    return record;
}

AdvertisedService advertisedServiceOf(const TxtAttributes &attributes)
{
    // Tested before `sid`, so a record carrying both counts as mesh. A missing key is nullopt and
    // never equals "1".
    if (txtValue(attributes, u"mfx") == u"1"_s)
        return AdvertisedService::mesh;
    // A missing and an empty `sid` are treated alike: both fall through to inbox.
    if (!txtValue(attributes, u"sid").value_or(QString()).isEmpty())
        return AdvertisedService::session;
    return AdvertisedService::inbox;
}

QString instanceSuffixOf(AdvertisedService service)
{
    switch (service) {
    case AdvertisedService::session:
        return u" [session]"_s;
    case AdvertisedService::inbox:
        return u" [inbox]"_s;
    case AdvertisedService::mesh:
        return u" [mesh]"_s;
    }
    return {};
}

QString advertisedInstanceName(AdvertisedService service, const QString &displayName)
{
    const QString suffix = instanceSuffixOf(service);
    // The suffix is paid for first: " [session]" takes 10 bytes and leaves 53 for the name, "
    // [mesh]" takes 7 and leaves 56.
    const int budget = kLabelBytes - int(suffix.toUtf8().size());
    int bytes = 0;
    qsizetype kept = 0;
    while (kept < displayName.size()) {
        // A lone surrogate goes out as U+FFFD, three bytes like itself.
        const bool pair = displayName.at(kept).isHighSurrogate() && kept + 1 < displayName.size()
            && displayName.at(kept + 1).isLowSurrogate();
        const char32_t codePoint = pair
            ? QChar::surrogateToUcs4(displayName.at(kept), displayName.at(kept + 1))
            : displayName.at(kept).unicode();
        const int width = utf8LengthOf(codePoint);
        // Stops before a code point that would not fit whole, so no character is cut in half. With
        // 53 bytes left, 17 three-byte characters (51 bytes) are kept and the 18th is not.
        if (bytes + width > budget)
            break;
        bytes += width;
        kept += pair ? 2 : 1;
    }
    return displayName.left(kept) + suffix;
}

} // namespace kestrovale
