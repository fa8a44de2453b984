#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

namespace kestrovale {

/// The upgrade request of a relay leg: the room's dial address and the
/// leg's role and token headers.
QNetworkRequest relayHostRequest(const QUrl &room, const QString &hostToken, const QString &memberToken);
QNetworkRequest relayMemberRequest(const QUrl &room, const QString &memberToken);

} // namespace kestrovale
