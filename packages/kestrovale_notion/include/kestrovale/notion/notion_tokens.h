#pragma once

#include "kestrovale/core/json.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The result of a Notion sign-in. Stored only in the secure storage.
struct NotionTokens {
    QString accessToken;
    QString workspaceName;
    QString workspaceId;
    QString botId;

    /// The stored record: "access_token", "workspace_name", "workspace_id",
    /// "bot_id", in this order.
    OrderedJson toJson() const;
    QString toJsonText() const;
    /// Missing keys give empty texts; none for anything but an object, or a
    /// key of another type than text.
    static std::optional<NotionTokens> fromJson(const OrderedJson &json);
    static std::optional<NotionTokens> fromJsonText(const QString &text);

    friend bool operator==(const NotionTokens &, const NotionTokens &) = default;
};

} // namespace kestrovale
