#pragma once

#include "kestrovale/core/enum_names.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace kestrovale {

enum class AiRole { user, assistant };
constexpr auto enumNamesOf(AiRole)
{
    return enumNameList(u"AiRole", {u"user", u"assistant"});
}

/// One turn of a conversation; a conversation is a list of them, oldest first.
struct AiMessage {
    AiRole role = AiRole::user;
    QString content;
    friend bool operator==(const AiMessage &, const AiMessage &) = default;
};

/// A provider refused or failed a request: `status` is the HTTP status, or
/// 0 when the failure came inside a streamed answer, from the transfer
/// (no connection, no answer in time, a redirect, an answer too long) or
/// from unreadable event data. `message` is what the assistant shows.
struct AiRequestException {
    int status = 0;
    QString message;
    friend bool operator==(const AiRequestException &, const AiRequestException &) = default;
};

enum class AiHostedErrorCode { badRequest, unauthorized, quotaExceeded, upstream };
constexpr auto enumNamesOf(AiHostedErrorCode)
{
    return enumNameList(u"AiHostedErrorCode",
                        {u"badRequest", u"unauthorized", u"quotaExceeded", u"upstream"});
}

/// The maker's hosted chat service refused or failed; `status` is none when
/// no request was made.
struct AiHostedException {
    AiHostedErrorCode code = AiHostedErrorCode::upstream;
    QString message;
    std::optional<int> status;
    friend bool operator==(const AiHostedException &, const AiHostedException &) = default;
};

/// There is nothing to chat with: no connection, or no key for the model's provider.
struct AiNotConnectedException {
    friend bool operator==(const AiNotConnectedException &, const AiNotConnectedException &) = default;
};

/// Every way a chat, a model list or a key check can fail, as one value.
using AiChatError = std::variant<AiRequestException, AiHostedException, AiNotConnectedException>;

/// "AiRequestException(429): slow down", "AiHostedException(upstream, 502): …",
/// "AiNotConnectedException".
QString toString(const AiChatError &error);
/// The text the assistant shows for the failure.
QString messageOf(const AiChatError &error);

} // namespace kestrovale
