/*
 * Builds the flat node layout of a message and reads it back. The builder appends one node per key
 * or value in document order and copies text into a pool of fixed size; close() fills in a
 * container's span and count, which are known only then. Readers step by those spans, so an opened
 * container must be closed before finish() hands the document over. Text is held by pointer, since
 * the pool never moves, but open containers and keys are remembered by index, since the node
 * vector may grow.
 */
#include "wire_value.h"

#include <QStringDecoder>

#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

namespace kestrovale::wire {

QString wireText(std::string_view utf8)
{
    if (utf8.empty())
        return QString();
    // QString::fromUtf8 drops a leading U+FEFF; inside a JSON string it is
    // a character of the text and must survive.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

QString WireValue::text() const
{
    return wireText(utf8());
}

WireValue::Items WireValue::items() const
{
    if (!is_array())
        return {this + 1, this + 1};
    // For [1,[2,3],4] the outer span is 6 nodes, and the iterator passes the inner array in one
    // step by its span of 3.
    return {this + 1, this + m_span};
}

const WireValue *WireValue::find(std::string_view key) const
{
    if (!is_object())
        return nullptr;
    // The step is the key plus the span of the value right behind it, so keys inside nested values
    // are not met. m_count cannot serve as the step: for a repeated key it leads to the last
    // value, past the members between.
    for (const WireValue *at = this + 1; at < this + m_span; at += 1 + at[1].m_span) {
        if (!at->m_repeated && at->utf8() == key)
            return at + at->m_count;
    }
    return nullptr;
}

OrderedJson WireValue::toOrderedJson() const
{
    switch (m_kind) {
    case Kind::null:
        return OrderedJson(nullptr);
    case Kind::boolean:
        return OrderedJson(m_flag);
    case Kind::integer:
        return OrderedJson(m_integer);
    case Kind::real:
        return OrderedJson(m_real);
    case Kind::string:
        return OrderedJson(std::string(utf8()));
    case Kind::array: {
        OrderedJson json = OrderedJson::array();
        for (const WireValue &item : items())
            json.push_back(item.toOrderedJson());
        return json;
    }
    case Kind::object: {
        OrderedJson json = OrderedJson::object();
        // Appending to the underlying vector skips the map's own search for an existing key. This
        // is sound only because forEachMember gives each key once.
        auto &entries = static_cast<OrderedJson::object_t::Container &>(
            json.get_ref<OrderedJson::object_t &>());
        forEachMember([&](const Member &member) {
            entries.emplace_back(std::string(member.key), member.value.toOrderedJson());
        });
        return json;
    }
    }
    return {};
}

namespace {

// Must count the same keys and strings that put() copies, since the pool does not grow:
// {"ab":["c","de"]} needs 2 + 1 + 2 = 5 bytes.
std::size_t textBytesOf(const OrderedJson &json)
{
    if (json.is_string())
        return json.get_ref<const std::string &>().size();
    std::size_t bytes = 0;
    if (json.is_object()) {
        for (const auto &[key, value] : json.items())
            bytes += key.size() + textBytesOf(value);
    } else if (json.is_array()) {
        for (const OrderedJson &item : json)
            bytes += textBytesOf(item);
    }
    return bytes;
}

void put(WireDocumentBuilder &builder, const OrderedJson &json)
{
    if (json.is_object()) {
        builder.openObject();
        for (const auto &[key, value] : json.items()) {
            builder.putKey(key);
            put(builder, value);
        }
        builder.close();
    } else if (json.is_array()) {
        builder.openArray();
        for (const OrderedJson &item : json)
            put(builder, item);
        builder.close();
    } else if (json.is_string()) {
        builder.putString(json.get_ref<const std::string &>());
    } else if (json.is_boolean()) {
        builder.putFlag(json.get<bool>());
    } else if (json.is_number_unsigned()) {
        // Unsigned numbers are handled ahead of is_number_integer(), which is true for them too.
        // 9223372036854775808 is one past the signed range and becomes a real instead of turning
        // negative in the cast.
        const auto whole = json.get<std::uint64_t>();
        if (whole > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            builder.putReal(double(whole));
        else
            builder.putInteger(std::int64_t(whole));
    } else if (json.is_number_integer()) {
        builder.putInteger(json.get<std::int64_t>());
    } else if (json.is_number_float()) {
        builder.putReal(json.get<double>());
    } else {
        builder.putNull();
    }
}

} // namespace

WireDocument WireDocument::of(const OrderedJson &json)
{
    WireDocumentBuilder builder(textBytesOf(json));
    put(builder, json);
    return builder.finish();
}

// An open container, and for an object of many keys an open-addressing
// table of its keys (node indexes plus one; 0 is an empty slot).
struct WireDocumentBuilder::Open {
    // openArray() and openObject() fill these fields by position, so their order matters. keysFrom
    // is where this container's keys start in m_keys.
    std::uint32_t at = 0;
    bool array = false;
    std::uint32_t count = 0;
    std::uint32_t keysFrom = 0;
    std::vector<std::uint32_t> slots;
};

namespace {

// Objects up to this many keys find a repeated key by walking their keys.
constexpr std::size_t walkedKeys = 32;

std::size_t slotOf(std::string_view key, std::size_t mask)
{
    return std::hash<std::string_view>{}(key)&mask;
}

} // namespace

WireDocumentBuilder::WireDocumentBuilder(std::size_t textBytes, std::size_t nodes) : m_poolSize(textBytes)
{
    // Only the bytes put are ever read: the pool is not cleared first.
    m_document.m_pool = std::make_unique_for_overwrite<char[]>(textBytes + 1);
    m_document.m_nodes.reserve(nodes);
}

// Defined here because destroying the vector of Open needs the complete type, which the header
// only declares.
WireDocumentBuilder::~WireDocumentBuilder() = default;

// The value counts toward the container around it, so openArray() and openObject() call this
// before making the new one innermost. The reference returned holds only until another node is
// added.
WireValue &WireDocumentBuilder::push(WireValue::Kind kind)
{
    counted();
    WireValue &node = m_document.m_nodes.emplace_back();
    node.m_kind = kind;
    return node;
}

void WireDocumentBuilder::counted()
{
    // Object members are counted in putKey() instead, so that a repeated key counts once.
    if (m_inArray)
        ++m_open.back().count;
}

const char *WireDocumentBuilder::keep(std::string_view utf8)
{
    // The caller's bound holds every text; past it a text would read empty
    // rather than write beyond the pool.
    if (utf8.size() > m_poolSize - m_poolUsed)
        return m_document.m_pool.get() + m_poolUsed;
    char *at = m_document.m_pool.get() + m_poolUsed;
    if (!utf8.empty())
        std::memcpy(at, utf8.data(), utf8.size());
    m_poolUsed += utf8.size();
    return at;
}

void WireDocumentBuilder::putNull()
{
    push(WireValue::Kind::null);
}

void WireDocumentBuilder::putFlag(bool flag)
{
    push(WireValue::Kind::boolean).m_flag = flag;
}

void WireDocumentBuilder::putInteger(std::int64_t whole)
{
    push(WireValue::Kind::integer).m_integer = whole;
}

void WireDocumentBuilder::putReal(double real)
{
    push(WireValue::Kind::real).m_real = real;
}

void WireDocumentBuilder::putString(std::string_view utf8)
{
    // Must be read before keep(), which advances m_poolUsed: with 5 bytes free and a text of 3,
    // asking afterwards would compare 3 with 2.
    const bool fits = utf8.size() <= m_poolSize - m_poolUsed;
    const char *text = keep(utf8);
    WireValue &node = push(WireValue::Kind::string);
    node.m_text = text;
    node.m_size = fits ? std::uint32_t(utf8.size()) : 0;
}

void WireDocumentBuilder::openArray()
{
    push(WireValue::Kind::array);
    m_open.push_back(
        {std::uint32_t(m_document.m_nodes.size() - 1), true, 0, std::uint32_t(m_keys.size()), {}});
    m_inArray = true;
}

void WireDocumentBuilder::openObject()
{
    push(WireValue::Kind::object);
    m_open.push_back(
        {std::uint32_t(m_document.m_nodes.size() - 1), false, 0, std::uint32_t(m_keys.size()), {}});
    m_inArray = false;
}

void WireDocumentBuilder::putKey(std::string_view utf8)
{
    const bool fits = utf8.size() <= m_poolSize - m_poolUsed;
    const char *text = keep(utf8);
    auto &nodes = m_document.m_nodes;
    const auto keyAt = std::uint32_t(nodes.size());
    {
        WireValue &key = nodes.emplace_back();
        key.m_kind = WireValue::Kind::string;
        key.m_text = text;
        key.m_size = fits ? std::uint32_t(utf8.size()) : 0;
        key.m_count = 1;
    }
    const std::string_view name = nodes[keyAt].utf8();
    Open &open = m_open.back();
    std::uint32_t earlier = 0;
    bool repeated = false;
    if (open.slots.empty()) {
        for (std::size_t i = open.keysFrom; i < m_keys.size(); ++i) {
            if (nodes[m_keys[i]].utf8() == name) {
                earlier = m_keys[i];
                repeated = true;
                break;
            }
        }
    } else {
        const std::size_t mask = open.slots.size() - 1;
        for (std::size_t slot = slotOf(name, mask); open.slots[slot]; slot = (slot + 1) & mask) {
            if (nodes[open.slots[slot] - 1].utf8() == name) {
                earlier = open.slots[slot] - 1;
                repeated = true;
                break;
            }
        }
    }
    // In {"a":1,"b":2,"a":3} the keys sit at nodes 1, 3 and 5, so the m_count of node 1 becomes 5
    // + 1 - 1 = 5 and leads to node 6, the value 3, which is put next. Only the first key is in
    // m_keys, so a further repeat overwrites the same offset.
    if (repeated) {
        // The first key keeps its place and takes the value that follows.
        nodes[earlier].m_count = keyAt + 1 - earlier;
        nodes[keyAt].m_repeated = true;
        return;
    }
    ++open.count;
    m_keys.push_back(keyAt);
    const std::size_t keys = m_keys.size() - open.keysFrom;
    if (keys < walkedKeys)
        return;
    // A table at least twice the keys' count, so a probe ends soon.
    if (open.slots.empty() || 2 * keys >= open.slots.size()) {
        // The 32nd key makes a table of bit_ceil(128) = 128 slots and the 64th rebuilds it with
        // 256, so it stays less than half full.
        open.slots.assign(std::bit_ceil(4 * keys), 0);
        const std::size_t mask = open.slots.size() - 1;
        for (std::size_t i = open.keysFrom; i < m_keys.size(); ++i) {
            std::size_t slot = slotOf(nodes[m_keys[i]].utf8(), mask);
            while (open.slots[slot])
                slot = (slot + 1) & mask;
            open.slots[slot] = m_keys[i] + 1;
        }
        // The rebuild walked m_keys, which already holds this key; going on would insert it twice.
        return;
    }
    const std::size_t mask = open.slots.size() - 1;
    std::size_t slot = slotOf(name, mask);
    while (open.slots[slot])
        slot = (slot + 1) & mask;
    open.slots[slot] = keyAt + 1;
}

void WireDocumentBuilder::close()
{
    // This refers into m_open, so it is read before pop_back(). Cutting m_keys leaves the outer
    // objects' keys, and m_inArray takes the parent's kind again, without which the parent's later
    // items would be miscounted.
    const Open &open = m_open.back();
    WireValue &node = m_document.m_nodes[open.at];
    node.m_span = std::uint32_t(m_document.m_nodes.size() - open.at);
    node.m_count = open.count;
    m_keys.resize(open.keysFrom);
    m_open.pop_back();
    m_inArray = !m_open.empty() && m_open.back().array;
}

WireDocument WireDocumentBuilder::finish()
{
    // root() takes the first node, so a builder that was given no value yields a single null.
    if (m_document.m_nodes.empty())
        m_document.m_nodes.emplace_back();
    return std::move(m_document);
}

} // namespace kestrovale::wire
