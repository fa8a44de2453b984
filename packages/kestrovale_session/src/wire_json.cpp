#include "wire_json.h"

#include "object_builder.h"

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

// The token is a number by JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
// The on-demand reader lets some others pass ("01", "1.") when only the
// value's type is asked. Tells whether it is an integer literal.
bool isNumberLiteral(std::string_view token, bool &integer)
{
    size_t at = 0;
    const size_t end = token.size();
    if (at < end && token[at] == '-')
        ++at;
    if (at >= end || !isDigit(token[at]))
        return false;
    if (token[at] == '0')
        ++at;
    else {
        while (at < end && isDigit(token[at]))
            ++at;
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
    return at == end;
}

// An integer literal of at most 18 digits, which no 64-bit integer
// overflows: read here from the literal already checked, instead of asking
// the reader to scan it a second time.
std::optional<std::int64_t> shortIntegerOf(std::string_view literal)
{
    const bool negative = literal.front() == '-';
    const std::string_view digits = literal.substr(negative ? 1 : 0);
    if (digits.size() > 18)
        return std::nullopt;
    std::int64_t whole = 0;
    for (const char digit : digits)
        whole = whole * 10 + (digit - '0');
    return negative ? -whole : whole;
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
    bool failed = false;

    OrderedJson read(od::value value, int depth)
    {
        od::json_type type;
        if (value.type().get(type))
            return fault();
        switch (type) {
        case od::json_type::object:
            return readObject(value, depth + 1);
        case od::json_type::array:
            return readArray(value, depth + 1);
        case od::json_type::string: {
            std::string_view text;
            if (value.get_string().get(text))
                return fault();
            return OrderedJson(std::string(text));
        }
        case od::json_type::number:
            return readNumber(value);
        case od::json_type::boolean: {
            bool flag = false;
            if (value.get_bool().get(flag))
                return fault();
            return OrderedJson(flag);
        }
        case od::json_type::null: {
            bool isNull = false;
            if (value.is_null().get(isNull) || !isNull)
                return fault();
            return OrderedJson(nullptr);
        }
        }
        return fault();
    }

    OrderedJson readObject(od::value value, int depth)
    {
        od::object object;
        if (depth > maxNesting || value.get_object().get(object))
            return fault();
        if (depth > builtNesting) {
            checkFields(object, depth);
            return OrderedJson::object();
        }
        return readFields(object, depth);
    }

    OrderedJson readFields(od::object &object, int depth)
    {
        OrderedJson json = OrderedJson::object();
        ObjectBuilder builder(json);
        for (auto field : object) {
            std::string_view key;
            od::value item;
            if (field.unescaped_key().get(key) || field.value().get(item))
                return fault();
            // The key's text lives in the parser's buffer only until the
            // value is read.
            std::string keyText(key);
            OrderedJson read = this->read(item, depth);
            if (failed)
                return {};
            builder.put(keyText, std::move(read));
        }
        return json;
    }

private:
    OrderedJson fault()
    {
        failed = true;
        return {};
    }

    OrderedJson readArray(od::value value, int depth)
    {
        od::array array;
        if (depth > maxNesting || value.get_array().get(array))
            return fault();
        if (depth > builtNesting) {
            checkItems(array, depth);
            return OrderedJson::array();
        }
        OrderedJson json = OrderedJson::array();
        auto &items = json.get_ref<OrderedJson::array_t &>();
        for (auto element : array) {
            od::value item;
            if (element.get(item))
                return fault();
            items.push_back(this->read(item, depth));
            if (failed)
                return {};
        }
        return json;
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
            if (!isNumberLiteral(withoutTrailingSpace(value.raw_json_token()), integer))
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

    OrderedJson readNumber(od::value value)
    {
        const std::string_view token = withoutTrailingSpace(value.raw_json_token());
        bool integer = false;
        if (!isNumberLiteral(token, integer))
            return fault();
        if (integer) {
            if (const std::optional<std::int64_t> whole = shortIntegerOf(token))
                return OrderedJson(*whole);
            int64_t whole = 0;
            if (!value.get_int64().get(whole))
                return OrderedJson(std::int64_t(whole));
        }
        double real = 0;
        if (!value.get_double().get(real))
            return OrderedJson(real);
        // A sound literal the reader refuses has overflowed a double.
        const double infinity = std::numeric_limits<double>::infinity();
        return OrderedJson(token.front() == '-' ? -infinity : infinity);
    }
};

} // namespace

std::optional<OrderedJson> parseWireObject(QStringView text)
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
    Walker walker;
    OrderedJson json = walker.readFields(root, 1);
    if (walker.failed)
        return std::nullopt;
    // The object must end the text: a second value after it is no message.
    const char *after = nullptr;
    if (!document.current_location().get(after))
        return std::nullopt;
    return json;
}

} // namespace kestrovale::wire
