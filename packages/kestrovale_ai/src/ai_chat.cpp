/*
 * Turns the alternatives of the chat error variant into text, toString with type, status and
 * message, messageOf with the bare message where there is one.
 */
#include "kestrovale/ai/ai_chat.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QString toString(const AiChatError &error)
{
    if (const auto *request = std::get_if<AiRequestException>(&error))
        return u"AiRequestException(%1): %2"_s.arg(request->status).arg(request->message);
    if (const auto *hosted = std::get_if<AiHostedException>(&error)) {
        // A hosted error can exist without an HTTP status, as when nobody is signed in and nothing
        // was sent; it then prints "none".
        const QString status = hosted->status ? QString::number(*hosted->status) : u"none"_s;
        return u"AiHostedException("_s + enumName(hosted->code) + u", "_s + status + u"): "_s
            + hosted->message;
    }
    return u"AiNotConnectedException"_s;
}

QString messageOf(const AiChatError &error)
{
    if (const auto *request = std::get_if<AiRequestException>(&error))
        return request->message;
    if (const auto *hosted = std::get_if<AiHostedException>(&error))
        return hosted->message;
    return u"AiNotConnectedException"_s;
}

} // namespace kestrovale
