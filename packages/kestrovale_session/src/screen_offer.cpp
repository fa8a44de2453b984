/*
 * Reads a screen's offer from its text form, lists the WebSocket addresses at which that screen
 * can be dialled, and normalises claim codes. Device id, address, port and claim code are
 * required, and without one of them there is no offer. The other fields are optional, so an
 * unreadable one is left empty or given a default.
 */
#include "kestrovale/session/screen_offer.h"

#include "invite_query.h"
#include "kestrovale/session/session_invite.h"

namespace kestrovale {

using namespace Qt::StringLiterals;

std::optional<ScreenOffer> ScreenOffer::parse(const QString &text)
{
    const std::optional<QHash<QString, QString>> form = invite::formOf(text, u"screen");
    if (!form)
        return std::nullopt;
    const std::optional<QString> deviceId = invite::trimmedValue(*form, u"d"_s);
    const std::optional<QString> address = invite::trimmedValue(*form, u"h"_s);
    const std::optional<qint64> port = invite::integerValue(*form, u"p"_s);
    const std::optional<QString> claimCode = invite::trimmedValue(*form, u"c"_s);
    // Nothing beyond 65535 can be dialled.
    if (!deviceId || !address || !port || *port <= 0 || *port > 65535 || !claimCode)
        return std::nullopt;
    ScreenOffer offer;
    offer.deviceId = *deviceId;
    offer.address = *address;
    // The range check above makes this narrowing lossless.
    offer.port = int(*port);
    offer.claimCode = *claimCode;
    // A missing or unreadable version counts as 0.
    offer.version = invite::integerValue(*form, u"v"_s).value_or(0);
    offer.name = invite::trimmedValue(*form, u"n"_s);
    offer.secret = invite::trimmedValue(*form, u"s"_s);
    const std::optional<QString> presenceBase = invite::trimmedValue(*form, u"pb"_s);
    // A presence base that is no WebSocket address is dropped, and the offer stays valid without
    // it.
    if (presenceBase && invite::isWebSocketUri(*presenceBase))
        offer.presenceBase = presenceBase;
    // Starts with the one address of the offer; inboxUris pairs each entry with the same port.
    offer.inboxAddresses = {offer.address};
    return offer;
}

QStringList ScreenOffer::inboxUris() const
{
    QStringList uris;
    for (const QString &inbox : inboxAddresses)
        uris.append(webSocketUriOf(inbox, port));
    return uris;
}

// Upper-casing comes first, so lower-case letters pass the ASCII filter: "ab-12 c" becomes
// "AB12C". An accented letter such as É is dropped, not replaced by its base letter, and input
// without usable characters gives an empty string.
QString ScreenClaimCode::normalize(QStringView code)
{
    QString kept;
    for (const QChar character : code.toString().toUpper()) {
        const char16_t unit = character.unicode();
        if ((unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z'))
            kept.append(character);
    }
    return kept;
}

} // namespace kestrovale
