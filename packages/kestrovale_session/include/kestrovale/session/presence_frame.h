#pragma once

#include "kestrovale/session/reverse_dial_receiver.h"

#include <QString>
#include <QStringView>

#include <optional>

/// The frames of the relay's presence service: JSON objects told apart by
/// their text "t". A dialer writes {"t": "dial", "from", "body"}, the relay
/// hands the same to the mailbox's owner and answers the dialer with
/// {"t": "ack", "delivered"}.
namespace kestrovale {

/// The dial a frame hands the owner: "from" and "body" must both be texts,
/// but only the body is kept, as the sealed body names its own sender.
/// None for any other text.
std::optional<ReceivedDial> readPresenceDial(QStringView text);

/// True only for an "ack" whose "delivered" is the boolean true.
bool isPresenceDelivery(QStringView text);

/// The frame a dialer writes, "t" first.
QString presenceDialFrame(const QString &from, const QString &body);

} // namespace kestrovale
