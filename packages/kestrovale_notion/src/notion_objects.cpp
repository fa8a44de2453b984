/*
 * Turns Notion's JSON into blocks and into references to pages or databases. A block's text and
 * its style runs come from two separate walks over the same rich-text array, and both must skip
 * the same elements for the run offsets to fit the text. Absent keys keep the field defaults,
 * while an id, type, time or has_children of the wrong type refuses the whole object with nullopt.
 * Rich text is read more leniently: stray elements are passed over.
 */
#include "kestrovale/notion/notion_objects.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Takes the place of a last-edited time that can't be parsed.
const DateTime epochUtc = DateTime::fromMicrosecondsSinceEpoch(0, true);

/// False when the key holds something other than text.
bool readText(const OrderedJson &json, const char *key, QString &into)
{
    const auto found = json.find(key);
    // An absent key is no failure: `into` keeps the default its owner gave it.
    if (found == json.end())
        return true;
    const auto text = jsonText(*found);
    if (!text)
        return false;
    into = *text;
    return true;
}

// An absent key or a value such as "yes" counts as false. The type is checked first because
// get<bool>() throws on anything but a boolean.
bool isTrue(const OrderedJson &annotations, const char *key)
{
    const auto found = annotations.find(key);
    return found != annotations.end() && found->is_boolean() && found->get<bool>();
}

/// Bold (bold or underlined) and italic runs over the elements that carry
/// a text, in the offsets of their joined text.
QList<FormatRun> stylesOf(const OrderedJson &richText)
{
    QList<FormatRun> runs;
    if (!richText.is_array())
        return runs;
    // Counted in UTF-16 units, as QString::size() does.
    qsizetype offset = 0;
    for (const OrderedJson &element : richText) {
        if (!element.is_object())
            continue;
        // The elements skipped here must be the ones plainTextOf skips, or every later run would
        // be shifted against the text.
        const auto plain = element.find("plain_text");
        if (plain == element.end())
            continue;
        const auto text = jsonText(*plain);
        if (!text)
            continue;
        int bits = 0;
        if (const auto annotations = element.find("annotations");
            annotations != element.end() && annotations->is_object()) {
            if (isTrue(*annotations, "bold") || isTrue(*annotations, "underline"))
                bits |= FormatStyle::bold;
            if (isTrue(*annotations, "italic"))
                bits |= FormatStyle::italic;
        }
        if (bits != 0 && !text->isEmpty())
            runs.append(FormatRun{.start = offset, .end = offset + text->size(), .style = FormatStyle{bits}});
        // Unstyled text moves the offset too: a plain "Say " and an underlined "this" give one
        // bold run from 4 to 8.
        offset += text->size();
    }
    return runs;
}

} // namespace

std::optional<NotionBlock> NotionBlock::fromJson(const OrderedJson &json)
{
    if (!json.is_object())
        return std::nullopt;
    NotionBlock block;
    if (!readText(json, "id", block.id) || !readText(json, "type", block.type))
        return std::nullopt;
    if (const auto children = json.find("has_children"); children != json.end()) {
        if (!children->is_boolean())
            return std::nullopt;
        block.hasChildren = children->get<bool>();
    }
    // The content lies under a key named after the type, as in {"type": "quote", "quote":
    // {"rich_text": […]}}. Without such an object the block is still returned, with its default
    // text and styles.
    const auto payload = json.find(toJsonString(block.type));
    if (payload != json.end() && payload->is_object()) {
        if (const auto richText = payload->find("rich_text"); richText != payload->end()) {
            block.text = NotionObjectRef::plainTextOf(*richText);
            block.styles = stylesOf(*richText);
        }
    }
    return block;
}

QString NotionObjectRef::plainTextOf(const OrderedJson &richText)
{
    QString text;
    if (!richText.is_array())
        return text;
    for (const OrderedJson &element : richText) {
        if (!element.is_object())
            continue;
        if (const auto plain = element.find("plain_text"); plain != element.end())
            if (const auto part = jsonText(*plain))
                text += *part;
    }
    return text;
}

// The title property can have any name, so it is found by its type. The first one of type "title"
// decides, even if its own "title" key is absent.
QString NotionObjectRef::titleOfPage(const OrderedJson &page)
{
    const auto properties = page.find("properties");
    if (properties == page.end() || !properties->is_object())
        return {};
    for (const auto &[name, property] : properties->items()) {
        Q_UNUSED(name);
        if (!property.is_object())
            continue;
        const auto type = property.find("type");
        if (type == property.end() || jsonText(*type) != u"title"_s)
            continue;
        const auto title = property.find("title");
        return title == property.end() ? QString() : plainTextOf(*title);
    }
    return {};
}

// A database has its title's rich text at the top level, not among the properties.
QString NotionObjectRef::titleOfDatabase(const OrderedJson &database)
{
    const auto title = database.find("title");
    return title == database.end() ? QString() : plainTextOf(*title);
}

std::optional<NotionObjectRef> NotionObjectRef::fromJson(const OrderedJson &json)
{
    if (!json.is_object())
        return std::nullopt;
    NotionObjectRef ref;
    QString edited;
    if (!readText(json, "id", ref.id) || !readText(json, "last_edited_time", edited))
        return std::nullopt;
    const auto object = json.find("object");
    // Anything not marked as a database is read as a page, also an object without the "object"
    // key.
    const bool database = object != json.end() && jsonText(*object) == u"database"_s;
    ref.title = database ? titleOfDatabase(json) : titleOfPage(json);
    const auto parsed = DateTime::parseIso(edited);
    // "2026-01-02T03:04:05+02:00" becomes 01:04:05 UTC. Text that is no time gives the epoch and
    // keeps the reference, whereas a time that isn't text was refused above.
    ref.lastEditedTime = parsed ? parsed->toUtc() : epochUtc;
    return ref;
}

} // namespace kestrovale
