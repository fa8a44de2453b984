// The MP4 box-order sniff over any bytes: it reads only the bytes given
// (the input sits in a buffer of exactly its size), survives any box size
// (64-bit ones capped), names an order only where the box it names stands
// inside the bytes, and never changes an order it named once more bytes
// of the same file arrive.
#include "fuzz_check.h"
#include "kestrovale/connectivity/mp4_box_order.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The last byte tells how much of the rest is the head that arrived
    // first; the whole rest is the head some time later.
    if (size == 0)
        return 0;
    const size_t bodySize = size - 1;
    const auto exact = std::make_unique<char[]>(bodySize == 0 ? 1 : bodySize);
    std::memcpy(exact.get(), data, bodySize);
    const size_t earlierSize = bodySize * data[bodySize] / 255;
    const Mp4BoxOrder earlier = sniffMp4BoxOrder(QByteArrayView(exact.get(), qsizetype(earlierSize)));
    const Mp4BoxOrder later = sniffMp4BoxOrder(QByteArrayView(exact.get(), qsizetype(bodySize)));
    const QString shown = QString::fromLatin1(
        QByteArray(exact.get(), qsizetype(std::min<size_t>(bodySize, 64))).toHex());
    if (earlier != Mp4BoxOrder::undetermined)
        KESTROVALE_FUZZ_CHECK(later == earlier, shown);
    if (later != Mp4BoxOrder::undetermined) {
        const QByteArrayView bytes(exact.get(), qsizetype(bodySize));
        const char *type = later == Mp4BoxOrder::moovFirst ? "moov" : "mdat";
        bool found = false;
        for (qsizetype at = 0; at + 8 <= bytes.size() && !found; ++at)
            found = std::memcmp(bytes.data() + at + 4, type, 4) == 0;
        KESTROVALE_FUZZ_CHECK(found, shown);
    }
    return 0;
}
