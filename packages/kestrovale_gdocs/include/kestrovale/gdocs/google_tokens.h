#pragma once

#include "kestrovale/core/date_time.h"
#include "kestrovale/core/json.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The tokens of one Google sign-in. Stored only in the secure storage.
struct GoogleTokens {
    QString accessToken;
    QString refreshToken;
    /// UTC; the epoch when unknown, which counts as expired.
    DateTime expiresAt = DateTime::fromMicrosecondsSinceEpoch(0, true);
    QString email;
    QString scope;

    /// The stored record: "access_token", "refresh_token", "expires_at"
    /// (ISO 8601 UTC), "email", "scope", in this order.
    OrderedJson toJson() const;
    QString toJsonText() const;
    /// Missing keys give empty texts and the epoch; none for anything but
    /// an object, or a key of another type than text.
    static std::optional<GoogleTokens> fromJson(const OrderedJson &json);
    static std::optional<GoogleTokens> fromJsonText(const QString &text);

    /// True from one minute before `expiresAt` on.
    bool isExpired(const DateTime &nowUtc) const;
    /// A refreshed copy: the refresh token stays.
    GoogleTokens copyWith(QString newAccessToken, QString newEmail, DateTime newExpiresAt,
                          QString newScope) const;

    friend bool operator==(const GoogleTokens &, const GoogleTokens &) = default;
};

} // namespace kestrovale
