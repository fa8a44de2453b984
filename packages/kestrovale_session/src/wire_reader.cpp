/*
 * Reads typed values out of one parsed JSON object, and builds JSON lists and objects with room
 * reserved. Lookups go through WireReader::find, which walks a small object and hashes a large
 * one; the strict readers pass its result through present, so that null counts as missing, and
 * then check the type. A strict fault sets a shared flag and still returns a value, so a caller
 * can read all its keys and test failed() once at the end. The values found are pointers into the
 * document's nodes, so the document must outlive the reader.
 */
#include "wire_reader.h"

#include "kestrovale/core/json_integer.h"

#include <bit>
#include <cmath>
#include <functional>
#include <string_view>

namespace kestrovale::wire {

std::optional<qint64> integerOf(const WireValue &value)
{
    // Integers skip the double: 9007199254740993 passed through one would come back as
    // 9007199254740992.
    if (value.is_number_integer())
        return value.integer();
    if (!value.is_number_float())
        return std::nullopt;
    return wholeOfReal(value.number());
}

std::optional<qint64> integerOf(const OrderedJson &value)
{
    return jsonWholeNumber(value);
}

std::optional<double> realOf(const WireValue &value)
{
    if (!value.is_number())
        return std::nullopt;
    const double real = value.number();
    if (!std::isfinite(real))
        return std::nullopt;
    return real;
}

// Open addressing over a table at least twice the keys' count, so that a
// probe ends soon at an empty slot. The document holds each key once.
KeyIndex::KeyIndex(const WireValue &object)
{
    m_members.reserve(object.size());
    object.forEachMember([&](const WireValue::Member &member) { m_members.push_back(member); });
    // The slots hold addresses of m_members elements, taken only once that vector is full, since
    // growth would move them. A power of two lets a mask wrap the probe: 33 keys give bit_ceil(67)
    // = 128 slots, and no keys give one empty slot, which ends the probe at once.
    m_slots.assign(std::bit_ceil(2 * m_members.size() + 1), nullptr);
    const size_t mask = m_slots.size() - 1;
    for (const WireValue::Member &member : m_members) {
        size_t slot = std::hash<std::string_view>{}(member.key) & mask;
        while (m_slots[slot])
            slot = (slot + 1) & mask;
        m_slots[slot] = &member;
    }
}

const WireValue *KeyIndex::find(std::string_view key) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = std::hash<std::string_view>{}(key)&mask; m_slots[slot]; slot = (slot + 1) & mask) {
        if (m_slots[slot]->key == key)
            return &m_slots[slot]->value;
    }
    return nullptr;
}

const WireValue *WireReader::find(const char *key) const
{
    const std::string_view wanted(key);
    // 32 keys are walked, 33 build the index. size() also counts an array's items, but
    // forEachMember visits none of them, so a long array gives an empty index and the lookup null,
    // as the walk would.
    if (m_object.size() > indexFrom) {
        if (!m_index)
            m_index.emplace(m_object);
        return m_index->find(wanted);
    }
    return m_object.find(wanted);
}

const WireValue *WireReader::present(const char *key) const
{
    const WireValue *value = find(key);
    return value && !value->is_null() ? value : nullptr;
}

QString WireReader::requiredText(const char *key)
{
    const WireValue *value = find(key);
    if (!value || !value->is_string()) {
        fail();
        return {};
    }
    return value->text();
}

QString WireReader::strictText(const char *key, const QString &fallback)
{
    // The fallback also comes back after a wrong type, so only failed() tells that from a missing
    // key.
    return strictOptionalText(key).value_or(fallback);
}

std::optional<QString> WireReader::strictOptionalText(const char *key)
{
    const WireValue *at = present(key);
    if (!at)
        return std::nullopt;
    const WireValue &value = *at;
    if (!value.is_string()) {
        fail();
        return std::nullopt;
    }
    return value.text();
}

qint64 WireReader::strictInteger(const char *key, qint64 fallback)
{
    return strictOptionalInteger(key).value_or(fallback);
}

std::optional<qint64> WireReader::strictOptionalInteger(const char *key)
{
    const WireValue *at = present(key);
    if (!at)
        return std::nullopt;
    // Reals are taken too, so 3.0 reads as 3, while a string or 1e30 fails.
    const std::optional<qint64> whole = integerOf(*at);
    if (!whole)
        fail();
    return whole;
}

std::optional<qint64> WireReader::strictJsonInteger(const char *key)
{
    const WireValue *at = present(key);
    if (!at)
        return std::nullopt;
    // The kind is tested first because integerOf would accept 3.0. An integer literal beyond 64
    // bits was parsed as a real, so it fails here as well.
    const std::optional<qint64> whole = at->is_number_integer() ? integerOf(*at) : std::nullopt;
    if (!whole)
        fail();
    return whole;
}

double WireReader::strictReal(const char *key, double fallback)
{
    const WireValue *at = present(key);
    if (!at)
        return fallback;
    const std::optional<double> real = realOf(*at);
    if (!real)
        fail();
    return real.value_or(fallback);
}

bool WireReader::strictFlag(const char *key, bool fallback)
{
    const WireValue *at = present(key);
    if (!at)
        return fallback;
    const WireValue &value = *at;
    if (!value.is_boolean()) {
        fail();
        return fallback;
    }
    return value.flag();
}

QStringList WireReader::strictTextList(const char *key)
{
    QStringList texts;
    const WireValue *at = present(key);
    if (!at)
        return texts;
    const WireValue &value = *at;
    if (!value.is_array()) {
        fail();
        return texts;
    }
    return textItemsOf(value);
}

std::optional<QString> WireReader::lenientText(const char *key) const
{
    const WireValue *value = find(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->text();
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
    const WireValue *value = find(key);
    return value && value->is_boolean() ? std::optional(value->flag()) : std::nullopt;
}

std::optional<double> WireReader::lenientReal(const char *key) const
{
    const WireValue *value = find(key);
    return value ? realOf(*value) : std::nullopt;
}

std::optional<qint64> WireReader::lenientJsonInteger(const char *key) const
{
    const WireValue *value = find(key);
    return value && value->is_number_integer() ? integerOf(*value) : std::nullopt;
}

bool WireReader::flag(const char *key) const
{
    const WireValue *value = find(key);
    return value && value->is_boolean() && value->flag();
}

OrderedJson textListValue(const QStringList &texts)
{
    OrderedJson list = arrayWithRoom(size_t(texts.size()));
    auto &items = list.get_ref<OrderedJson::array_t &>();
    for (const QString &text : texts)
        items.emplace_back(toJsonString(text));
    return list;
}

QStringList textItemsOf(const WireValue &list)
{
    // Written in place and cut to what was kept: a long list costs no
    // growth and no append per item.
    QStringList texts(qsizetype(list.size()));
    // The pointer stays good because the list keeps its size until the loop ends. For ["a", 1,
    // "b"] three strings are made, kept stops two past the start, and the list is cut to two. An
    // object has a size but iterates over nothing, so its list ends empty.
    QString *kept = texts.data();
    for (const WireValue &item : list) {
        if (item.is_string())
            *kept++ = item.text();
    }
    texts.resize(kept - texts.data());
    return texts;
}

OrderedJson arrayWithRoom(size_t count)
{
    OrderedJson list = OrderedJson::array();
    list.get_ref<OrderedJson::array_t &>().reserve(count);
    return list;
}

OrderedJson objectWithRoom(size_t count)
{
    OrderedJson object = OrderedJson::object();
    // The ordered map is a vector of pairs underneath; the cast reaches that vector to reserve in
    // it.
    static_cast<OrderedJson::object_t::Container &>(object.get_ref<OrderedJson::object_t &>()).reserve(count);
    return object;
}

} // namespace kestrovale::wire
