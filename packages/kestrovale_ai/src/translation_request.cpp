/*
 * Gathers the material for one translation call from a script and writes it as JSON. The request
 * holds the non-blank original paragraphs of the whole script, the blocks the target version
 * already stores and the ids to translate, so the requested paragraphs travel with their
 * surroundings.
 */
#include "kestrovale/ai/translation_request.h"

#include "kestrovale/domain/script_versions.h"

namespace kestrovale {

TranslationRequest TranslationRequest::of(const Script &script, const QString &to, const QStringList &ids)
{
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(script, to);
    // The ids are taken over unchecked: one that names a blank or vanished paragraph stays in the
    // list without an entry in the originals.
    TranslationRequest request{.from = script.primaryLanguage(), .to = to, .ids = ids};
    for (const ScriptBlock &block : ScriptVersions::blocks(script)) {
        if (block.paragraph.text.trimmed().isEmpty())
            continue;
        request.original.append({block.id, block.paragraph.text});
        // Without a stored version the originals are still gathered and the existing list stays
        // empty.
        if (!version)
            continue;
        if (const VersionBlock *stored = version->blocks.find(block.id))
            request.existing.append({block.id, stored->text, stored->touched});
    }
    return request;
}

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
    // With nothing stored, an empty array is written rather than the key left out.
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
