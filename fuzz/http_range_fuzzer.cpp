// The Range header's value of any bytes against a body of any size: a
// range always lies inside [0, total) with its start at most its end, and
// only a first byte past the end is refused.
#include "fuzz_check.h"
#include "kestrovale/connectivity/http_byte_range.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first 8 bytes are the body's size, from empty to the largest.
    if (size < 8)
        return 0;
    const auto total = static_cast<qint64>(qFromBigEndian<quint64>(data) >> 1);
    const size_t valueSize = size - 8;
    const auto exact = std::make_unique<char[]>(valueSize == 0 ? 1 : valueSize);
    std::memcpy(exact.get(), data + 8, valueSize);
    const QByteArrayView value(exact.get(), qsizetype(valueSize));
    const auto parsed = parseByteRange(value, total);
    const QString shown = QString::number(total) + QStringLiteral(" ")
        + QString::fromLatin1(value.toByteArray().left(80).toHex());
    if (!parsed) {
        KESTROVALE_FUZZ_CHECK(total > 0 && parsed.error().start >= total, shown);
        return 0;
    }
    if (const std::optional<ByteRange> range = parsed.value()) {
        KESTROVALE_FUZZ_CHECK(total > 0, shown);
        KESTROVALE_FUZZ_CHECK(range->start >= 0 && range->start <= range->end && range->end < total, shown);
    }
    return 0;
}
