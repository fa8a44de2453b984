#include "kestrovale/connectivity/mp4_box_order.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace kestrovale {

namespace {

constexpr qint64 largestBoxSize = qint64(1) << 48;

bool typeIs(QByteArrayView head, qint64 at, const char (&type)[5])
{
    return std::memcmp(head.data() + at + 4, type, 4) == 0;
}

} // namespace

Mp4BoxOrder sniffMp4BoxOrder(QByteArrayView head)
{
    const qint64 length = head.size();
    const auto *bytes = reinterpret_cast<const uchar *>(head.data());
    qint64 at = 0;
    while (at + 8 <= length) {
        const quint32 shortSize = qFromBigEndian<quint32>(bytes + at);
        const bool moov = typeIs(head, at, "moov");
        qint64 boxSize = 0;
        qint64 headerLength = 8;
        if (shortSize == 1) {
            if (at + 16 > length)
                return Mp4BoxOrder::undetermined;
            // Read as signed: a size of 2^63 or more is negative and so
            // smaller than its header below.
            const auto longSize = static_cast<qint64>(qFromBigEndian<quint64>(bytes + at + 8));
            if (longSize == 0)
                return moov ? Mp4BoxOrder::moovFirst : Mp4BoxOrder::undetermined;
            boxSize = std::min(longSize, largestBoxSize);
            headerLength = 16;
        } else if (shortSize == 0) {
            // A box that runs to the end of the file: an "mdat" there says
            // nothing about a "moov" that may follow in a later write.
            return moov ? Mp4BoxOrder::moovFirst : Mp4BoxOrder::undetermined;
        } else {
            boxSize = shortSize;
        }
        if (moov)
            return Mp4BoxOrder::moovFirst;
        if (typeIs(head, at, "mdat"))
            return Mp4BoxOrder::mdatFirst;
        if (boxSize < headerLength)
            return Mp4BoxOrder::undetermined;
        at += boxSize;
    }
    return Mp4BoxOrder::undetermined;
}

} // namespace kestrovale
