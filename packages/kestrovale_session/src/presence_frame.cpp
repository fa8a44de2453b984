/*
 * Reads and writes the small JSON frames of a presence dial. The dialer sends a "dial" frame and
 * checks the "ack" that comes back; the mailbox reads the "dial". Text that doesn't parse or fit
 * gives nullopt or false.
 */
#include "kestrovale/session/presence_frame.h"

#include "wire_json.h"

namespace kestrovale {
namespace {

std::optional<QString> textAt(const wire::WireValue &object, const char *key)
{
    // A missing key and a value that is no string are treated alike.
    const wire::WireValue *found = object.find(key);
    if (!found || !found->is_string())
        return std::nullopt;
    return found->text();
}

bool isKind(const wire::WireValue &object, QStringView kind)
{
    const std::optional<QString> found = textAt(object, "t");
    return found && *found == kind;
}

} // namespace

std::optional<ReceivedDial> readPresenceDial(QStringView text)
{
    const std::optional<wire::WireDocument> document = wire::parseWireDocument(text);
    if (!document)
        return std::nullopt;
    const wire::WireValue &object = document->root();
    // "from" must be there as a string, but its value is not passed on: ReceivedDial carries only
    // the body.
    if (!isKind(object, u"dial") || !textAt(object, "from"))
        return std::nullopt;
    std::optional<QString> body = textAt(object, "body");
    if (!body)
        return std::nullopt;
    return ReceivedDial{std::move(*body)};
}

bool isPresenceDelivery(QStringView text)
{
    const std::optional<wire::WireDocument> document = wire::parseWireDocument(text);
    if (!document || !isKind(document->root(), u"ack"))
        return false;
    const wire::WireValue *delivered = document->root().find("delivered");
    // Only a JSON true counts; false, the string "true" or a missing key all mean undelivered.
    return delivered && delivered->is_boolean() && delivered->flag();
}

QString presenceDialFrame(const QString &from, const QString &body)
{
    OrderedJson frame = OrderedJson::object();
    frame["t"] = "dial";
    frame["from"] = toJsonString(from);
    frame["body"] = toJsonString(body);
    return QString::fromStdString(frame.dump());
}

} // namespace kestrovale
