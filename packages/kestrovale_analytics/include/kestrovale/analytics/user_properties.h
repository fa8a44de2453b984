#pragma once

#include <QHash>
#include <QString>

#include <initializer_list>

namespace kestrovale {

/// What kind of value a user property holds.
enum class AnalyticsUserPropertyValue {
    flag,      ///< a boolean
    personKey, ///< a person key (`isPersonKeyShaped`)
};

/// The user properties that may be measured, by name.
const QHash<QString, AnalyticsUserPropertyValue> &knownAnalyticsUserProperties();

/// A text of one of the given lengths, made of "A-Za-z0-9_-" alone (the
/// URL-safe Base64 alphabet of the identifiers).
bool isIdentifierShaped(const QString &text, std::initializer_list<int> lengths);
/// A minted identifier: 22 characters of the identifier alphabet.
bool isMintedIdShaped(const QString &text);
/// A person key: 22 or 32 characters of the identifier alphabet.
bool isPersonKeyShaped(const QString &text);

} // namespace kestrovale
