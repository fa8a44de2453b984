/*
 * Turns the value of a Range header into a span with both ends included, clipped to a file of
 * total bytes. No span means that the header is missing or not understood; ByteRangeBeyondEnd
 * means that the first byte lies outside the file.
 */
#include "kestrovale/connectivity/http_byte_range.h"

#include <QByteArray>

#include <algorithm>

namespace kestrovale {

namespace {

std::optional<qint64> parseInteger(QByteArrayView text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // A number too large for qint64 fails here and counts as unreadable.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

Result<std::optional<ByteRange>, ByteRangeBeyondEnd> parseByteRange(std::optional<QByteArrayView> value,
                                                                    qint64 total)
{
    using Parsed = Result<std::optional<ByteRange>, ByteRangeBeyondEnd>;
    static constexpr QByteArrayView unit = "bytes=";
    if (!value || total <= 0 || !value->startsWith(unit))
        return Parsed(std::nullopt);
    const QByteArrayView rest = value->sliced(unit.size());
    const qsizetype dash = rest.indexOf('-');
    if (dash < 0)
        return Parsed(std::nullopt);
    const QByteArrayView first = rest.first(dash);
    const QByteArrayView second = rest.sliced(dash + 1);
    const qint64 last = total - 1;
    if (first.isEmpty()) {
        // The last bytes of the file: with a total of 1000, "-200" gives 800 to 999, "-5000" gives
        // 0 to 999 and "-0" gives byte 999 alone.
        const std::optional<qint64> suffix = parseInteger(second);
        if (!suffix)
            return Parsed(std::nullopt);
        // Compared before subtracting: a suffix of any size stays inside.
        const qint64 start = *suffix <= 0 ? last : *suffix >= total ? 0 : total - *suffix;
        return Parsed(ByteRange{start, last});
    }
    const std::optional<qint64> start = parseInteger(first);
    if (!start)
        return Parsed(std::nullopt);
    if (*start < 0 || *start > last)
        return Parsed(ByteRangeBeyondEnd{*start});
    // A missing or unreadable end means the last byte: with a total of 1000, "200-" and "200-5000"
    // both give 200 to 999, and "200-100" gives byte 200 alone.
    const qint64 end = std::clamp(parseInteger(second).value_or(last), *start, last);
    return Parsed(ByteRange{*start, end});
}

} // namespace kestrovale
