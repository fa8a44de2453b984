#pragma once

#include "kestrovale/core/json.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kestrovale::wire {

class WireDocument;

/// UTF-8 bytes of the wire as text; a leading U+FEFF is a character of the
/// text and stays.
QString wireText(std::string_view utf8);

/// One value of a message as read, held flat in its document: a container
/// is followed by its items (an object by each key and then its value), so
/// reading a message costs one vector of nodes and one pool of text instead
/// of a heap object per value. Keys and strings are views into the pool.
///
/// A repeated key keeps its first place and takes the last value: the first
/// key points at the last value and the later keys are skipped.
class WireValue
{
public:
    enum class Kind : std::uint8_t { null, boolean, integer, real, string, array, object };

    Kind kind() const { return m_kind; }
    bool is_null() const { return m_kind == Kind::null; }
    bool is_boolean() const { return m_kind == Kind::boolean; }
    bool is_number() const { return m_kind == Kind::integer || m_kind == Kind::real; }
    bool is_number_integer() const { return m_kind == Kind::integer; }
    bool is_number_float() const { return m_kind == Kind::real; }
    bool is_string() const { return m_kind == Kind::string; }
    bool is_array() const { return m_kind == Kind::array; }
    bool is_object() const { return m_kind == Kind::object; }

    bool flag() const { return m_flag; }
    /// An integer as read; a real's value truncated is not offered here.
    std::int64_t integer() const { return m_integer; }
    /// Any number as a double.
    double number() const { return m_kind == Kind::integer ? double(m_integer) : m_real; }
    /// A string's UTF-8 bytes, or a key's.
    std::string_view utf8() const { return {m_size ? m_text : "", m_size}; }
    /// A string as text, made once for the value that keeps it. A leading
    /// U+FEFF is a character of the string and stays.
    QString text() const;

    /// Items of an array, distinct keys of an object, else 0.
    std::size_t size() const { return is_array() || is_object() ? m_count : 0; }
    bool empty() const { return size() == 0; }

    /// An array's items in order; nothing for any other value.
    class Items
    {
    public:
        class Iterator
        {
        public:
            explicit Iterator(const WireValue *at) : m_at(at) {}
            const WireValue &operator*() const { return *m_at; }
            Iterator &operator++()
            {
                m_at += m_at->m_span;
                return *this;
            }
            bool operator==(const Iterator &) const = default;

        private:
            const WireValue *m_at;
        };
        Iterator begin() const { return m_begin; }
        Iterator end() const { return m_end; }

    private:
        friend class WireValue;
        Items(const WireValue *begin, const WireValue *end) : m_begin(begin), m_end(end) {}
        Iterator m_begin;
        Iterator m_end;
    };
    Items items() const;
    Items::Iterator begin() const { return items().begin(); }
    Items::Iterator end() const { return items().end(); }

    /// One member of an object: its key and its (last) value.
    struct Member {
        std::string_view key;
        const WireValue &value;
    };
    /// Calls `visit(Member)` for each distinct key of an object in the
    /// order keys first appear; nothing for any other value.
    template <typename Visit>
    void forEachMember(Visit visit) const
    {
        if (!is_object())
            return;
        for (const WireValue *key = this + 1; key < this + m_span; key += 1 + key[1].m_span) {
            if (!key->m_repeated)
                visit(Member{key->utf8(), key[key->m_count]});
        }
    }

    /// The value of a key of an object, walking its keys; null when the key
    /// is missing or this is no object.
    const WireValue *find(std::string_view key) const;

    /// The same value as an ordered JSON tree, for readers shared with
    /// stored files.
    OrderedJson toOrderedJson() const;

private:
    friend class WireDocument;
    friend class WireDocumentBuilder;

    Kind m_kind = Kind::null;
    bool m_flag = false;
    /// A key that an earlier key of its object already names.
    bool m_repeated = false;
    /// The nodes of this value, itself included; a key counts only itself.
    std::uint32_t m_span = 1;
    /// Items or distinct keys of a container; for a key, how many nodes on
    /// its value is (1 unless the key was repeated later).
    std::uint32_t m_count = 0;
    /// A string's or key's bytes.
    std::uint32_t m_size = 0;
    union {
        std::int64_t m_integer = 0;
        double m_real;
        const char *m_text;
    };
};

/// A message's JSON as read: the nodes and the text they view. Moving it
/// keeps every view valid.
class WireDocument
{
public:
    /// The top-level value; a document always has one.
    const WireValue &root() const { return m_nodes.front(); }

    /// The document of a JSON tree, for the readers' entry points that take
    /// one (unsigned integers beyond 64-bit signed read as reals).
    static WireDocument of(const OrderedJson &json);

private:
    friend class WireDocumentBuilder;
    std::vector<WireValue> m_nodes;
    std::unique_ptr<char[]> m_pool;
};

/// Appends values to a new document in document order. Containers are
/// opened, filled and closed; a key is put before its value.
class WireDocumentBuilder
{
public:
    /// `textBytes` bounds the bytes of every key and string put;
    /// `nodes`, when known, bounds the keys and values, so that the nodes
    /// are allocated once instead of growing as they come.
    explicit WireDocumentBuilder(std::size_t textBytes, std::size_t nodes = 0);
    ~WireDocumentBuilder();
    WireDocumentBuilder(const WireDocumentBuilder &) = delete;
    WireDocumentBuilder &operator=(const WireDocumentBuilder &) = delete;

    void putNull();
    void putFlag(bool flag);
    void putInteger(std::int64_t whole);
    void putReal(double real);
    void putString(std::string_view utf8);
    void openArray();
    void openObject();
    /// A key of the innermost open object; its value comes next.
    void putKey(std::string_view utf8);
    void close();

    WireDocument finish();

private:
    struct Open;
    WireValue &push(WireValue::Kind kind);
    const char *keep(std::string_view utf8);
    void counted();

    WireDocument m_document;
    std::size_t m_poolUsed = 0;
    std::size_t m_poolSize = 0;
    std::vector<Open> m_open;
    /// Whether the innermost open container is an array, whose items count
    /// as they come.
    bool m_inArray = false;
    /// The keys of the open objects, innermost last.
    std::vector<std::uint32_t> m_keys;
};

} // namespace kestrovale::wire
