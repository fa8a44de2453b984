#include "wire_json.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// At most how many keys and values a JSON text holds, to size its nodes
// once: growing them for a long list would copy and touch about twice the
// memory they end up taking. Each one but the top-level value follows an
// opening bracket, a colon or a comma outside the strings; each also takes
// at least two bytes with that character, so a text that only looks like
// many values (it fails later) still makes no more room than a valid one
// of its size could need.
size_t mostNodesOf(std::string_view json)
{
    size_t nodes = 1;
    const char *at = json.data();
    const char *const end = at + json.size();
    while (at < end) {
        const char c = *at++;
        if (c != '"') {
            nodes += c == ',' || c == ':' || c == '[' || c == '{';
            continue;
        }
        // The string ends at the first quote after an even run of
        // backslashes; each byte is looked at once or twice.
        for (;;) {
            const auto *quote = static_cast<const char *>(std::memchr(at, '"', size_t(end - at)));
            if (!quote)
                return std::min(nodes, json.size() / 2 + 1);
            const char *run = quote;
            while (run > at && run[-1] == '\\')
                --run;
            at = quote + 1;
            if ((quote - run) % 2 == 0)
                break;
        }
    }
    return std::min(nodes, json.size() / 2 + 1);
}

// Most texts are short. Each thread keeps one parser for them, made with
// room for the longest, so that reading one allocates no parser buffers; a
// longer text gets a parser of its own, whose buffers (a few times the
// text's size) go with it instead of staying with the thread.
constexpr size_t keptParserBytes = 16 * 1024;

od::parser &threadParser()
{
    thread_local od::parser parser = [] {
        od::parser made;
        // Should this fail, the parser allocates when it first reads.
        [[maybe_unused]] const simdjson::error_code allocated = made.allocate(keptParserBytes);
        return made;
    }();
    return parser;
}

} // namespace

std::optional<WireDocument> parseWireDocument(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    const simdjson::padded_string input(utf8.constData(), size_t(utf8.size()));
    // No state passes between calls: a parser holds only its buffers.
    std::optional<od::parser> ownParser;
    od::parser &parser = input.size() <= keptParserBytes ? threadParser() : ownParser.emplace();
    od::document document;
    if (parser.iterate(input).get(document))
        return std::nullopt;
    od::object root;
    if (document.get_object().get(root))
        return std::nullopt;
    // Unescaped keys and strings are never longer than their literals.
    WireDocumentBuilder builder(input.size(), mostNodesOf(std::string_view(input.data(), input.size())));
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

namespace {

// simdjson chooses its kernel on first use and keeps what it made for the
// choice. Reading once when the library loads makes every read alike, the
// first included: a fuzzer would take the kept memory of a first read for
// a leak and run that input a second time to find it.
[[maybe_unused]] const bool kernelChosen = parseWireDocument(u"{}").has_value();

} // namespace

std::optional<OrderedJson> parseWireObject(QStringView text)
{
    const std::optional<WireDocument> document = parseWireDocument(text);
    if (!document)
        return std::nullopt;
    return document->root().toOrderedJson();
}

} // namespace kestrovale::wire
