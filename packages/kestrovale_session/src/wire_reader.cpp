#include "wire_reader.h"

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

namespace kestrovale::wire {

namespace {

// -2^63 and 2^63, both exact doubles: the half-open range of truncated
// values a qint64 holds.
constexpr double lowestInteger = -9223372036854775808.0;
constexpr double beyondInteger = 9223372036854775808.0;

} // namespace

std::optional<qint64> integerOf(const OrderedJson &value)
{
    if (value.is_number_unsigned()) {
        const auto whole = value.get<std::uint64_t>();
        if (whole > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(whole);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (!value.is_number_float())
        return std::nullopt;
    const double real = std::trunc(value.get<double>());
    if (!std::isfinite(real) || real < lowestInteger || real >= beyondInteger)
        return std::nullopt;
    return qint64(real);
}

std::optional<double> realOf(const OrderedJson &value)
{
    if (!value.is_number())
        return std::nullopt;
    const double real = value.get<double>();
    if (!std::isfinite(real))
        return std::nullopt;
    return real;
}

// Open addressing over a table at least twice the keys' count, so that a
// probe ends soon at an empty slot. The reader's objects hold each key once.
KeyIndex::KeyIndex(const OrderedJson::object_t &object)
    : m_slots(std::bit_ceil(2 * object.size() + 1), nullptr)
{
    const size_t mask = m_slots.size() - 1;
    for (const auto &entry : object) {
        size_t slot = std::hash<std::string_view>{}(entry.first) & mask;
        while (m_slots[slot])
            slot = (slot + 1) & mask;
        m_slots[slot] = &entry;
    }
}

const OrderedJson *KeyIndex::find(std::string_view key) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = std::hash<std::string_view>{}(key)&mask; m_slots[slot]; slot = (slot + 1) & mask) {
        if (m_slots[slot]->first == key)
            return &m_slots[slot]->second;
    }
    return nullptr;
}

const OrderedJson *WireReader::find(const char *key) const
{
    const auto &object = m_object.get_ref<const OrderedJson::object_t &>();
    const std::string_view wanted(key);
    if (object.size() > indexFrom) {
        if (!m_index)
            m_index.emplace(object);
        return m_index->find(wanted);
    }
    for (const auto &[name, value] : object) {
        if (name == wanted)
            return &value;
    }
    return nullptr;
}

const OrderedJson *WireReader::present(const char *key) const
{
    const OrderedJson *value = find(key);
    return value && !value->is_null() ? value : nullptr;
}

QString WireReader::requiredText(const char *key)
{
    const OrderedJson *value = find(key);
    if (!value || !value->is_string()) {
        fail();
        return {};
    }
    return fromJsonString(value->get_ref<const std::string &>());
}

QString WireReader::strictText(const char *key, const QString &fallback)
{
    return strictOptionalText(key).value_or(fallback);
}

std::optional<QString> WireReader::strictOptionalText(const char *key)
{
    const OrderedJson *at = present(key);
    if (!at)
        return std::nullopt;
    const OrderedJson &value = *at;
    if (!value.is_string()) {
        fail();
        return std::nullopt;
    }
    return fromJsonString(value.get_ref<const std::string &>());
}

qint64 WireReader::strictInteger(const char *key, qint64 fallback)
{
    return strictOptionalInteger(key).value_or(fallback);
}

std::optional<qint64> WireReader::strictOptionalInteger(const char *key)
{
    const OrderedJson *at = present(key);
    if (!at)
        return std::nullopt;
    const std::optional<qint64> whole = integerOf(*at);
    if (!whole)
        fail();
    return whole;
}

std::optional<qint64> WireReader::strictJsonInteger(const char *key)
{
    const OrderedJson *at = present(key);
    if (!at)
        return std::nullopt;
    const std::optional<qint64> whole = at->is_number_integer() ? integerOf(*at) : std::nullopt;
    if (!whole)
        fail();
    return whole;
}

double WireReader::strictReal(const char *key, double fallback)
{
    const OrderedJson *at = present(key);
    if (!at)
        return fallback;
    const std::optional<double> real = realOf(*at);
    if (!real)
        fail();
    return real.value_or(fallback);
}

bool WireReader::strictFlag(const char *key, bool fallback)
{
    const OrderedJson *at = present(key);
    if (!at)
        return fallback;
    const OrderedJson &value = *at;
    if (!value.is_boolean()) {
        fail();
        return fallback;
    }
    return value.get<bool>();
}

QStringList WireReader::strictTextList(const char *key)
{
    QStringList texts;
    const OrderedJson *at = present(key);
    if (!at)
        return texts;
    const OrderedJson &value = *at;
    if (!value.is_array()) {
        fail();
        return texts;
    }
    for (const OrderedJson &item : value) {
        if (item.is_string())
            texts.append(fromJsonString(item.get_ref<const std::string &>()));
    }
    return texts;
}

std::optional<QString> WireReader::lenientText(const char *key) const
{
    const OrderedJson *value = find(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return fromJsonString(value->get_ref<const std::string &>());
}

std::optional<QString> WireReader::lenientNonEmptyText(const char *key) const
{
    std::optional<QString> text = lenientText(key);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<bool> WireReader::lenientBool(const char *key) const
{
    const OrderedJson *value = find(key);
    return value && value->is_boolean() ? std::optional(value->get<bool>()) : std::nullopt;
}

std::optional<double> WireReader::lenientReal(const char *key) const
{
    const OrderedJson *value = find(key);
    return value ? realOf(*value) : std::nullopt;
}

std::optional<qint64> WireReader::lenientJsonInteger(const char *key) const
{
    const OrderedJson *value = find(key);
    return value && value->is_number_integer() ? integerOf(*value) : std::nullopt;
}

bool WireReader::flag(const char *key) const
{
    const OrderedJson *value = find(key);
    return value && value->is_boolean() && value->get<bool>();
}

OrderedJson textListValue(const QStringList &texts)
{
    OrderedJson list = OrderedJson::array();
    for (const QString &text : texts)
        list.push_back(toJsonString(text));
    return list;
}

} // namespace kestrovale::wire
