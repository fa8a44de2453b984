#pragma once

// The query of an invite or screen offer, read and written as an HTML
// form. QUrlQuery is not used: it leaves "+" as it stands, where a form
// means a space.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>
#include <utility>

namespace kestrovale::invite {

using QueryItems = QList<std::pair<QString, QString>>;

/// "key=value" items joined by "&": letters, digits and "-._~" stay, a
/// space becomes "+", every other UTF-8 byte "%XX" in upper case.
QString encodeForm(const QueryItems &items);

/// The query of a "kestrovale" URI of the given host, decoded as a form:
/// "+" is a space, "%" escapes are UTF-8, a repeated key keeps its last
/// value. None for a text that is no such URI. The scheme and host are
/// compared after the URI parser lower-cased them.
std::optional<QHash<QString, QString>> formOf(QStringView text, QStringView host);

/// A "ws" or "wss" URI with a non-empty host.
bool isWebSocketUri(const QString &text);

/// The value of a key, trimmed; none when it is missing or empty.
std::optional<QString> trimmedValue(const QHash<QString, QString> &form, const QString &key);
/// A decimal integer; none when it is missing or no number.
std::optional<qint64> integerValue(const QHash<QString, QString> &form, const QString &key);

} // namespace kestrovale::invite
