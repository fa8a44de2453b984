#include "wire_json.h"

#include <simdjson.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace kestrovale::wire {

namespace {

namespace od = simdjson::ondemand;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An integer of at most 18 digits, which no 64-bit integer overflows, is
// read while its literal is checked, instead of asking the reader to scan
// it a second time.
constexpr size_t shortDigits = 18;

// The token is a number by JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
// The on-demand reader lets some others pass ("01", "1.") when only the
// value's type is asked. Tells whether it is an integer literal, and puts
// a short one's value in `whole`.
bool isNumberLiteral(std::string_view token, bool &integer, std::optional<std::int64_t> &whole)
{
    size_t at = 0;
    const size_t end = token.size();
    const bool negative = at < end && token[at] == '-';
    if (negative)
        ++at;
    if (at >= end || !isDigit(token[at]))
        return false;
    const size_t digitsFrom = at;
    std::int64_t value = 0;
    if (token[at] == '0')
        ++at;
    else {
        for (; at < end && isDigit(token[at]); ++at) {
            if (at - digitsFrom < shortDigits)
                value = value * 10 + (token[at] - '0');
        }
    }
    integer = true;
    if (at < end && token[at] == '.') {
        integer = false;
        ++at;
        if (at >= end || !isDigit(token[at]))
            return false;
        while (at < end && isDigit(token[at]))
            ++at;
    }
    if (at < end && (token[at] == 'e' || token[at] == 'E')) {
        integer = false;
        ++at;
        if (at < end && (token[at] == '+' || token[at] == '-'))
            ++at;
        if (at >= end || !isDigit(token[at]))
            return false;
        while (at < end && isDigit(token[at]))
            ++at;
    }
    if (at != end)
        return false;
    if (integer && end - digitsFrom <= shortDigits)
        whole = negative ? -value : value;
    return true;
}

std::string_view withoutTrailingSpace(std::string_view token)
{
    while (!token.empty()) {
        const char last = token.back();
        if (last != ' ' && last != '\t' && last != '\n' && last != '\r')
            break;
        token.remove_suffix(1);
    }
    return token;
}

// No message reads into a container nested deeper than the third level
// (a snapshot's colour list, a library entry, a display's frame), and at
// the fourth only the type of a value counts. Containers below the fifth
// keep their type but are built empty: what they hold is checked as JSON
// and dropped, so a peer's deep nesting costs no memory. Two levels of
// margin stand between this and what the readers need.
constexpr int builtNesting = 5;

class Walker
{
public:
    explicit Walker(WireDocumentBuilder &builder) : m_builder(builder) {}

    bool failed = false;

    void read(od::value value, int depth)
    {
        od::json_type type;
        if (value.type().get(type)) {
            fault();
            return;
        }
        switch (type) {
        case od::json_type::object:
            readObject(value, depth + 1);
            return;
        case od::json_type::array:
            readArray(value, depth + 1);
            return;
        case od::json_type::string: {
            std::string_view text;
            if (value.get_string().get(text))
                fault();
            else
                m_builder.putString(text);
            return;
        }
        case od::json_type::number:
            readNumber(value);
            return;
        case od::json_type::boolean: {
            bool flag = false;
            if (value.get_bool().get(flag))
                fault();
            else
                m_builder.putFlag(flag);
            return;
        }
        case od::json_type::null: {
            bool isNull = false;
            if (value.is_null().get(isNull) || !isNull)
                fault();
            else
                m_builder.putNull();
            return;
        }
        }
        fault();
    }

    void readObject(od::value value, int depth)
    {
        od::object object;
        if (depth > maxNesting || value.get_object().get(object)) {
            fault();
            return;
        }
        m_builder.openObject();
        if (depth > builtNesting)
            checkFields(object, depth);
        else
            readFields(object, depth);
        m_builder.close();
    }

    // The members of an object already opened in the builder.
    void readFields(od::object &object, int depth)
    {
        for (auto field : object) {
            std::string_view key;
            od::value item;
            if (field.unescaped_key().get(key) || field.value().get(item)) {
                fault();
                return;
            }
            m_builder.putKey(key);
            read(item, depth);
            if (failed)
                return;
        }
    }

private:
    WireDocumentBuilder &m_builder;

    void fault() { failed = true; }

    void readArray(od::value value, int depth)
    {
        od::array array;
        if (depth > maxNesting || value.get_array().get(array)) {
            fault();
            return;
        }
        m_builder.openArray();
        if (depth > builtNesting) {
            checkItems(array, depth);
        } else {
            for (auto element : array) {
                od::value item;
                if (element.get(item)) {
                    fault();
                    break;
                }
                read(item, depth);
                if (failed)
                    break;
            }
        }
        m_builder.close();
    }

    // Checks a value as strictly as reading it does, building nothing.
    void check(od::value value, int depth)
    {
        od::json_type type;
        if (value.type().get(type)) {
            fault();
            return;
        }
        switch (type) {
        case od::json_type::object: {
            od::object object;
            if (depth + 1 > maxNesting || value.get_object().get(object))
                fault();
            else
                checkFields(object, depth + 1);
            return;
        }
        case od::json_type::array: {
            od::array array;
            if (depth + 1 > maxNesting || value.get_array().get(array))
                fault();
            else
                checkItems(array, depth + 1);
            return;
        }
        case od::json_type::string: {
            std::string_view text;
            if (value.get_string().get(text))
                fault();
            return;
        }
        case od::json_type::number: {
            // A sound literal always reads, as infinity when it overflows.
            bool integer = false;
            std::optional<std::int64_t> whole;
            if (!isNumberLiteral(withoutTrailingSpace(value.raw_json_token()), integer, whole))
                fault();
            return;
        }
        case od::json_type::boolean: {
            bool flag = false;
            if (value.get_bool().get(flag))
                fault();
            return;
        }
        case od::json_type::null: {
            bool isNull = false;
            if (value.is_null().get(isNull) || !isNull)
                fault();
            return;
        }
        }
        fault();
    }

    void checkFields(od::object &object, int depth)
    {
        for (auto field : object) {
            std::string_view key;
            od::value item;
            if (field.unescaped_key().get(key) || field.value().get(item)) {
                fault();
                return;
            }
            check(item, depth);
            if (failed)
                return;
        }
    }

    void checkItems(od::array &array, int depth)
    {
        for (auto element : array) {
            od::value item;
            if (element.get(item)) {
                fault();
                return;
            }
            check(item, depth);
            if (failed)
                return;
        }
    }

    void readNumber(od::value value)
    {
        const std::string_view token = withoutTrailingSpace(value.raw_json_token());
        bool integer = false;
        std::optional<std::int64_t> shortWhole;
        if (!isNumberLiteral(token, integer, shortWhole)) {
            fault();
            return;
        }
        if (shortWhole) {
            m_builder.putInteger(*shortWhole);
            return;
        }
        if (integer) {
            int64_t whole = 0;
            if (!value.get_int64().get(whole)) {
                m_builder.putInteger(whole);
                return;
            }
        }
        double real = 0;
        if (!value.get_double().get(real)) {
            m_builder.putReal(real);
            return;
        }
        // A sound literal the reader refuses has overflowed a double.
        const double infinity = std::numeric_limits<double>::infinity();
        m_builder.putReal(token.front() == '-' ? -infinity : infinity);
    }
};

} // namespace

std::optional<WireDocument> parseWireDocument(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    const simdjson::padded_string input(utf8.constData(), size_t(utf8.size()));
    // A parser per call: the codec keeps no state between threads or calls.
    od::parser parser;
    od::document document;
    if (parser.iterate(input).get(document))
        return std::nullopt;
    od::object root;
    if (document.get_object().get(root))
        return std::nullopt;
    // Unescaped keys and strings are never longer than their literals.
    WireDocumentBuilder builder(input.size());
    Walker walker(builder);
    builder.openObject();
    walker.readFields(root, 1);
    if (walker.failed)
        return std::nullopt;
    builder.close();
    // The object must end the text: a second value after it is no message.
    const char *after = nullptr;
    if (!document.current_location().get(after))
        return std::nullopt;
    return builder.finish();
}

std::optional<OrderedJson> parseWireObject(QStringView text)
{
    const std::optional<WireDocument> document = parseWireDocument(text);
    if (!document)
        return std::nullopt;
    return document->root().toOrderedJson();
}

} // namespace kestrovale::wire
