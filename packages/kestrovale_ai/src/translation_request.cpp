#include "kestrovale/ai/translation_request.h"

namespace kestrovale {

OrderedJson TranslationRequest::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["from"] = toJsonString(from);
    json["to"] = toJsonString(to);
    OrderedJson originalJson = OrderedJson::array();
    for (const Block &block : original)
        originalJson.push_back(OrderedJson{{"id", toJsonString(block.id)},
                                           {"text", toJsonString(block.text)}});
    json["original"] = std::move(originalJson);
    OrderedJson existingJson = OrderedJson::array();
    for (const Existing &block : existing)
        existingJson.push_back(OrderedJson{{"id", toJsonString(block.id)},
                                           {"text", toJsonString(block.text)},
                                           {"touched", block.touched}});
    json["existing"] = std::move(existingJson);
    OrderedJson idsJson = OrderedJson::array();
    for (const QString &id : ids)
        idsJson.push_back(toJsonString(id));
    json["ids"] = std::move(idsJson);
    return json;
}

} // namespace kestrovale
