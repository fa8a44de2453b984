#include "kestrovale/files/file_models.h"

#include "kestrovale/files/linked_file_provider.h"

#include <QHashFunctions>

namespace kestrovale {
namespace {

/// The key's string; none when it is missing; a failure when it holds
/// another type, which refuses the whole record.
struct TextField {
    bool wrongType = false;
    std::optional<QString> text;
};

TextField textField(const OrderedJson &map, const char *key)
{
    const auto found = map.find(key);
    if (found == map.end())
        return {};
    if (!found->is_string())
        return {.wrongType = true};
    return {.text = fromJsonString(found->get_ref<const std::string &>())};
}

bool flag(const OrderedJson &map, const char *key)
{
    const auto found = map.find(key);
    return found != map.end() && found->is_boolean() && found->get<bool>();
}

std::optional<LinkedFileProvider> inferredProvider(LinkedFileKind kind, const QString &location)
{
    switch (kind) {
    case LinkedFileKind::contentUri:
        return providerFromAndroidUri(location);
    case LinkedFileKind::bookmark:
        return providerFromFileProviderId(fileProviderIdOfBookmark(location));
    case LinkedFileKind::path:
        return providerFromMacPath(location);
    }
    return std::nullopt;
}

} // namespace

QString LinkedFileException::text() const
{
    return u"LinkedFileException(" + enumName(error) + u')';
}

LinkedFileRef LinkedFileRef::copyWith(const Changes &changes) const
{
    LinkedFileRef copy = *this;
    copy.location = changes.location.value_or(location);
    copy.kind = changes.kind.value_or(kind);
    copy.writable = changes.writable.value_or(writable);
    copy.bom = changes.bom.value_or(bom);
    copy.crlf = changes.crlf.value_or(crlf);
    copy.writePending = changes.writePending.value_or(writePending);
    if (changes.resolvedName)
        copy.resolvedName = *changes.resolvedName;
    if (changes.provider)
        copy.provider = changes.provider;
    return copy;
}

LinkedFileRef LinkedFileRef::withId(QString newId) const
{
    LinkedFileRef copy = *this;
    copy.id = std::move(newId);
    return copy;
}

OrderedJson LinkedFileRef::toJson() const
{
    OrderedJson map = OrderedJson::object();
    map["id"] = toJsonString(id);
    map["displayName"] = toJsonString(displayName);
    map["location"] = toJsonString(location);
    map["kind"] = toJsonString(enumName(kind));
    if (writable)
        map["writable"] = true;
    if (bom)
        map["bom"] = true;
    if (crlf)
        map["crlf"] = true;
    if (writePending)
        map["writePending"] = true;
    if (resolvedName)
        map["resolvedName"] = toJsonString(*resolvedName);
    if (provider)
        map["provider"] = toJsonString(enumName(*provider));
    return map;
}

std::optional<LinkedFileRef> LinkedFileRef::fromJson(const OrderedJson &map)
{
    if (!map.is_object())
        return std::nullopt;
    const TextField id = textField(map, "id");
    const TextField location = textField(map, "location");
    const TextField displayName = textField(map, "displayName");
    const TextField resolvedName = textField(map, "resolvedName");
    if (id.wrongType || location.wrongType || displayName.wrongType || resolvedName.wrongType || !id.text
        || !location.text)
        return std::nullopt;

    LinkedFileRef ref;
    ref.id = *id.text;
    ref.location = *location.text;
    ref.displayName = displayName.text.value_or(ref.location);
    const TextField kindName = textField(map, "kind");
    const auto kind = kindName.text ? enumFromName<LinkedFileKind>(*kindName.text) : std::nullopt;
    ref.kind = kind.value_or(inferLinkedFileKind(ref.location));
    ref.writable = flag(map, "writable");
    ref.bom = flag(map, "bom");
    ref.crlf = flag(map, "crlf");
    ref.writePending = flag(map, "writePending");
    ref.resolvedName = resolvedName.text;
    const TextField providerName = textField(map, "provider");
    const auto stored = providerName.text ? enumFromName<LinkedFileProvider>(*providerName.text)
                                          : std::nullopt;
    ref.provider = mergeProviders(stored, inferredProvider(ref.kind, ref.location));
    return ref;
}

size_t qHash(const LinkedFileRef &ref, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, ref.id);
    seed = combine(seed, ref.displayName);
    seed = combine(seed, ref.location);
    seed = combine(seed, int(ref.kind));
    seed = combine(seed, ref.writable);
    seed = combine(seed, ref.bom);
    seed = combine(seed, ref.crlf);
    seed = combine(seed, ref.writePending);
    seed = combine(seed, ref.resolvedName.value_or(QString()));
    seed = combine(seed, ref.resolvedName.has_value());
    seed = combine(seed, ref.provider ? int(*ref.provider) : -1);
    return seed;
}

LinkedFileKind inferLinkedFileKind(QStringView location)
{
    if (location.startsWith(u'/'))
        return LinkedFileKind::path;
    if (location.startsWith(u"content://"))
        return LinkedFileKind::contentUri;
    return LinkedFileKind::bookmark;
}

} // namespace kestrovale
