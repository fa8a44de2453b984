#include "kestrovale/core/json.h"

#include <QStringDecoder>

#include <limits>

namespace kestrovale {

std::string toJsonString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

QString fromJsonString(const std::string &utf8)
{
    // QString::fromUtf8 drops a leading U+FEFF; inside a JSON string it is
    // a character of the text and must survive.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The code unit of a "\uXXXX" escape starting at `at`, or -1.
int escapedUnit(const std::string &json, size_t at)
{
    if (at + 6 > json.size() || json[at] != '\\' || json[at + 1] != 'u')
        return -1;
    int unit = 0;
    for (size_t i = at + 2; i < at + 6; ++i) {
        if (!isHex(json[i]))
            return -1;
        unit = unit * 16 + (json[i] <= '9' ? json[i] - '0' : (json[i] | 0x20) - 'a' + 10);
    }
    return unit;
}

// The JSON parser refuses escapes of lone surrogates; they become U+FFFD,
// as lone surrogates do everywhere else in this layer. Pairs stay as they are.
void replaceLoneSurrogateEscapes(std::string &json)
{
    if (json.find("\\u") == std::string::npos)
        return;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            inString = !inString;
            continue;
        }
        if (!inString || c != '\\')
            continue;
        const int unit = escapedUnit(json, i);
        if (unit < 0) {
            ++i; // a two-character escape, a quote or a backslash for one
            continue;
        }
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high) {
            const int next = escapedUnit(json, i + 6);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                i += 11; // the whole pair
                continue;
            }
        }
        if (high || low)
            json.replace(i, 6, "\\ufffd");
        i += 5;
    }
}

// nlohmann reads 2^63 up to 2^64 - 1 as unsigned integers, which a reader's
// `get<qint64>()` would wrap to negatives; beyond that, and below -2^63, it
// already reads doubles. Those unsigned ones become doubles too, so every
// integer handed out fits qint64: integer fields (script records, manifests,
// collection colours) refuse the rest, which no writer of ours produces since
// they all write qint64, and readers that take doubles (preferences, token
// positions) read them as they always read 2^64.
bool keepIntegersWithinQint64(int, OrderedJson::parse_event_t event, OrderedJson &parsed)
{
    if (event == OrderedJson::parse_event_t::value && parsed.is_number_unsigned()) {
        const auto value = parsed.get<std::uint64_t>();
        if (value > std::uint64_t(std::numeric_limits<qint64>::max()))
            parsed = double(value);
    }
    return true;
}

} // namespace

OrderedJson parseJson(const QString &text)
{
    std::string json = toJsonString(text);
    replaceLoneSurrogateEscapes(json);
    return OrderedJson::parse(json, keepIntegersWithinQint64, /*allow_exceptions=*/false);
}

std::optional<QString> jsonText(const OrderedJson &value)
{
    if (!value.is_string())
        return std::nullopt;
    return fromJsonString(value.get_ref<const std::string &>());
}

} // namespace kestrovale
