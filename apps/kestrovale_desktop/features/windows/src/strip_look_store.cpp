/*
 * Reads and writes the strip's look and its overlay switch in the preferences, and converts a look
 * to and from channel values. JSON is the common form: the stored text and the channel value are
 * both made from `toJson` and read back through `fromJson`. A look that is missing or unreadable
 * in the preferences falls back to the legacy keys.
 */
#include "kestrovale/windows/strip_look_store.h"

#include "kestrovale/core/json.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// A channel value as JSON: a look's object holds only numbers, texts and
/// truth values; bytes, which JSON has no form for, read as null.
OrderedJson jsonOf(const Value &value)
{
    switch (value.type()) {
    case Value::Type::null:
    case Value::Type::bytes:
        return nullptr;
    case Value::Type::boolean:
        // The case has already settled the type, so the optional is dereferenced without a check,
        // here and in the cases below.
        return *value.asBool();
    case Value::Type::integer:
        return *value.asInt();
    case Value::Type::real:
        return *value.asDouble();
    case Value::Type::text:
        return toJsonString(*value.asText());
    case Value::Type::list: {
        OrderedJson list = OrderedJson::array();
        for (const Value &item : value.asList())
            list.push_back(jsonOf(item));
        return list;
    }
    case Value::Type::map: {
        OrderedJson map = OrderedJson::object();
        for (const auto &[key, item] : value.asMap()) {
            const std::string name = toJsonString(key);
            // The first entry of a key counts, as `Value::operator[]` reads it.
            if (!map.contains(name))
                map[name] = jsonOf(item);
        }
        return map;
    }
    }
    return nullptr;
}

/// A look's JSON object as a channel value: integers stay integers and
/// reals reals, so "c" reads back as the integer it must be.
Value valueOf(const OrderedJson &json)
{
    ValueMap map;
    for (const auto &[key, item] : json.items()) {
        // An array, object or null matches none of the tests below and leaves this entry as
        // constructed; its key is still added.
        Value entry;
        if (item.is_boolean())
            entry = item.get<bool>();
        else if (item.is_number_integer())
            entry = item.is_number_unsigned() ? qint64(item.get<quint64>()) : item.get<qint64>();
        else if (item.is_number_float())
            entry = item.get<double>();
        else if (item.is_string())
            entry = fromJsonString(item.get<std::string>());
        map.append({fromJsonString(key), entry});
    }
    return Value(std::move(map));
}

} // namespace

std::optional<StripLook> StripLookStore::parse(const QString &text)
{
    const OrderedJson json = parseJson(text);
    // Text that is not JSON, or whose top level is not an object, gives no look.
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    return StripLook::fromJson(json);
}

QString StripLookStore::text(const StripLook &look)
{
    return fromJsonString(look.toJson().dump());
}

StripLook StripLookStore::read(const PreferenceStore &preferences)
{
    // The stored look wins when it parses; otherwise the three legacy values are read one by one,
    // and each may be absent.
    if (const auto stored = preferences.getText(lookKey.toString()))
        if (const auto look = parse(*stored))
            return *look;
    const auto real = [&](QStringView key) -> std::optional<double> {
        if (const auto value = preferences.getDouble(key.toString()))
            return value;
        // A whole number was kept as an integer.
        if (const auto whole = preferences.getInt(key.toString()))
            return double(*whole);
        return std::nullopt;
    };
    return StripLook::of({.opacity = real(legacyOpacityKey),
                          .highlight = preferences.getText(legacyHighlightKey.toString()),
                          .fontScale = real(legacyFontScaleKey)});
}

bool StripLookStore::readOverlay(const PreferenceStore &preferences)
{
    return preferences.getBool(overlayKey.toString()).value_or(false);
}

StoredStripLook StripLookStore::load(const AppEngine *engine)
{
    // Without an engine there are no preferences to read, so the default look and switch are
    // returned.
    if (!engine)
        return {};
    return {read(engine->preferences()), readOverlay(engine->preferences())};
}

// The parameters are taken by value because a coroutine copies them into its frame, where they
// survive a suspension; references could dangle by then.
QCoro::Task<PreferenceWrite> StripLookStore::save(PreferenceStore preferences, StripLook look)
{
    const auto writing = preferences.setText(lookKey.toString(), text(look));
    co_return co_await writing;
}

QCoro::Task<PreferenceWrite> StripLookStore::saveOverlay(PreferenceStore preferences, bool on)
{
    // The local keeps the pending write in the coroutine's frame until the await is over.
    const auto writing = preferences.setBool(overlayKey.toString(), on);
    co_return co_await writing;
}

Value StripLookStore::toValue(const StripLook &look)
{
    return valueOf(look.toJson());
}

std::optional<StripLook> StripLookStore::fromValue(const Value &value)
{
    // Only a map can hold a look's fields; other values give no look.
    if (!value.isMap())
        return std::nullopt;
    return StripLook::fromJson(jsonOf(value));
}

} // namespace kestrovale
