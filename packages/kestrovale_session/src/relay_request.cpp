/*
 * Builds the requests that open a relay leg: relayRoomUriFor() sets the pv query item, while the
 * role and the tokens travel as headers and stay out of the URL.
 */
#include "relay_request.h"

#include "kestrovale/session/relay_config.h"

namespace kestrovale {

QNetworkRequest relayHostRequest(const QUrl &room, const QString &hostToken, const QString &memberToken)
{
    QNetworkRequest request(relayRoomUriFor(room));
    request.setRawHeader("x-kestrovale-role", "host");
    request.setRawHeader("x-kestrovale-host-token", hostToken.toUtf8());
    // The host passes both tokens, a member only its own.
    request.setRawHeader("x-kestrovale-member-token", memberToken.toUtf8());
    return request;
}

QNetworkRequest relayMemberRequest(const QUrl &room, const QString &memberToken)
{
    QNetworkRequest request(relayRoomUriFor(room));
    request.setRawHeader("x-kestrovale-role", "member");
    request.setRawHeader("x-kestrovale-auth-token", memberToken.toUtf8());
    return request;
}

} // namespace kestrovale
