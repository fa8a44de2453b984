#include "kestrovale/session/presence_frame.h"

#include "wire_json.h"

namespace kestrovale {
namespace {

std::optional<QString> textAt(const OrderedJson &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    return jsonText(*found);
}

bool isKind(const OrderedJson &object, QStringView kind)
{
    const std::optional<QString> found = textAt(object, "t");
    return found && *found == kind;
}

} // namespace

std::optional<ReceivedDial> readPresenceDial(QStringView text)
{
    const std::optional<OrderedJson> object = wire::parseWireObject(text);
    if (!object || !isKind(*object, u"dial") || !textAt(*object, "from"))
        return std::nullopt;
    std::optional<QString> body = textAt(*object, "body");
    if (!body)
        return std::nullopt;
    return ReceivedDial{std::move(*body)};
}

bool isPresenceDelivery(QStringView text)
{
    const std::optional<OrderedJson> object = wire::parseWireObject(text);
    if (!object || !isKind(*object, u"ack"))
        return false;
    const auto delivered = object->find("delivered");
    return delivered != object->end() && delivered->is_boolean() && delivered->get<bool>();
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
