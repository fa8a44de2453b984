#include "kestrovale/update/desk_update_policy.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Build numbers come as numbers or as decimal text; anything else, a
/// negative number included, reads as 0 (not given).
qint64 buildOf(const OrderedJson *value)
{
    if (!value)
        return 0;
    if (value->is_number_unsigned())
        return static_cast<qint64>(std::min<std::uint64_t>(value->get<std::uint64_t>(), INT64_MAX));
    if (value->is_number_integer()) {
        const auto number = value->get<std::int64_t>();
        return number >= 0 ? number : 0;
    }
    if (const auto text = jsonText(*value)) {
        bool ok = false;
        const qint64 number = text->trimmed().toLongLong(&ok, 10);
        return ok && number >= 0 ? number : 0;
    }
    return 0;
}

std::optional<QUrl> linkOf(const OrderedJson *value)
{
    const auto text = value ? jsonText(*value) : std::nullopt;
    if (!text || text->isEmpty())
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty())
        return std::nullopt;
    // Kept in the form it is stored in: QUrl decodes some escapes (a
    // noncharacter such as U+FFFF) when given them raw but not when given
    // them encoded, so the address read back would not equal the one kept.
    return QUrl(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
}

std::optional<QString> messageOf(const OrderedJson *value)
{
    const auto text = value ? jsonText(*value) : std::nullopt;
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.size() <= DeskUpdatePolicy::messageLimit)
        return trimmed;
    // Whole characters only: half a surrogate pair is no text, and would be
    // stored as U+FFFD, so the kept message would not read back as itself.
    qsizetype kept = DeskUpdatePolicy::messageLimit - 1;
    if (trimmed.at(kept - 1).isHighSurrogate())
        --kept;
    return trimmed.left(kept) + u"…"_s;
}

const OrderedJson *member(const OrderedJson &object, const char *key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

} // namespace

DeskUpdatePolicy DeskUpdatePolicy::fromJson(const OrderedJson &object, qint64 build)
{
    DeskUpdatePolicy policy;
    policy.forBuild = build;
    if (!object.is_object())
        return policy;
    const OrderedJson *shared = member(object, "sharedVars");
    if (!shared || !shared->is_boolean() || shared->get<bool>())
        return policy;
    const auto state = member(object, "state");
    const auto stateText = state ? jsonText(*state) : std::nullopt;
    if (stateText == u"required"_s)
        policy.state = DeskUpdateState::required;
    else if (stateText == u"optional"_s)
        policy.state = DeskUpdateState::optional;
    policy.min = buildOf(member(object, "min"));
    policy.latest = buildOf(member(object, "latest"));
    policy.url = linkOf(member(object, "url"));
    policy.message = messageOf(member(object, "message"));
    return policy;
}

std::optional<DeskUpdatePolicy> DeskUpdatePolicy::decode(const QString &stored, qint64 build)
{
    if (stored.isEmpty())
        return std::nullopt;
    const OrderedJson object = parseJson(stored);
    if (object.is_discarded() || !object.is_object())
        return std::nullopt;
    const qint64 storedBuild = buildOf(member(object, "forBuild"));
    if (storedBuild == 0 || storedBuild != build)
        return std::nullopt;
    return fromJson(object, build);
}

QString DeskUpdatePolicy::encode() const
{
    OrderedJson object = OrderedJson::object();
    object["state"] = toJsonString(enumName(state));
    object["forBuild"] = forBuild;
    object["min"] = min;
    object["latest"] = latest;
    if (url)
        object["url"] = toJsonString(url->toString(QUrl::FullyEncoded));
    if (message)
        object["message"] = toJsonString(*message);
    object["sharedVars"] = false;
    return fromJsonString(object.dump());
}

} // namespace kestrovale
