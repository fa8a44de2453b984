#include "kestrovale/project_store/project_file.h"

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/json.h"
#include "kestrovale/editor/editor_project_json.h"

namespace kestrovale {

namespace {

// A text value of the file: none when absent or null, a refusal when of
// another type.
struct TextField {
    bool refused = false;
    std::optional<QString> text;
};

TextField textField(const OrderedJson &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return {};
    if (!found->is_string())
        return {.refused = true};
    return {.text = fromJsonString(found->get<std::string>())};
}

// Every time of a document is local; a stored time with a zone names the
// same instant.
std::optional<DateTime> localTime(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const std::optional<DateTime> parsed = DateTime::parseIso(*text);
    if (!parsed)
        return std::nullopt;
    return parsed->toLocal();
}

} // namespace

QByteArray ProjectFile::encode(const ProjectDoc &doc)
{
    OrderedJson file = OrderedJson::object();
    file["schemaVersion"] = schemaVersion;
    file["id"] = toJsonString(doc.id);
    file["name"] = toJsonString(doc.name);
    file["createdAt"] = toJsonString(doc.createdAt.toLocal().toIsoString());
    file["updatedAt"] = toJsonString(doc.updatedAt.toLocal().toIsoString());
    file["project"] = EditorProjectJson::toMap(doc.project);
    // Every string went through toJsonString, so the text is valid UTF-8
    // and the dump cannot throw.
    const std::string text = file.dump(2);
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::optional<ProjectDoc> ProjectFile::decode(const QString &text)
{
    const OrderedJson file = parseJson(text);
    if (file.is_discarded() || !file.is_object())
        return std::nullopt;

    // The keys are read in this order: a name falls back on the project,
    // the creation time on the update time.
    const TextField id = textField(file, "id");
    if (id.refused || !id.text || !isSafeFileName(*id.text))
        return std::nullopt;

    const TextField updated = textField(file, "updatedAt");
    if (updated.refused)
        return std::nullopt;
    const DateTime updatedAt = localTime(updated.text).value_or(DateTime().toLocal());

    EditorProject project;
    if (const auto inner = file.find("project"); inner != file.end() && inner->is_object()) {
        auto read = EditorProjectJson::fromMap(*inner);
        if (!read)
            return std::nullopt;
        project = std::move(read).value();
    }

    const TextField name = textField(file, "name");
    if (name.refused)
        return std::nullopt;

    const TextField created = textField(file, "createdAt");
    if (created.refused)
        return std::nullopt;
    const DateTime createdAt = localTime(created.text).value_or(updatedAt);

    return ProjectDoc{.id = *id.text,
                      .name = name.text.value_or(project.name),
                      .createdAt = createdAt,
                      .updatedAt = updatedAt,
                      .project = std::move(project)};
}

} // namespace kestrovale
