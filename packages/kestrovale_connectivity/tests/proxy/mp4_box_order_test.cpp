// The box-order sniff over heads of MP4 files: which of the index and the
// samples comes first, and the heads that cannot tell.
#include "kestrovale/connectivity/mp4_box_order.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

namespace kestrovale {
namespace {

// `size` is only what the header declares; `bodyBytes` is what really follows. By default they
// agree: size 24 gives 8 header and 16 body bytes. box("free", 4096, 10) declares 4096 but is 18
// bytes long. Pass `bodyBytes` for sizes below 8, where the default would be negative.
QByteArray box(const char *type, quint32 size, qsizetype bodyBytes = -1)
{
    QByteArray bytes(8, '\0');
    qToBigEndian<quint32>(size, bytes.data());
    bytes.replace(4, 4, type);
    bytes.append(QByteArray(bodyBytes < 0 ? qsizetype(size) - 8 : bodyBytes, 'x'));
    return bytes;
}

// A 32-bit size of 1 says that the real size follows the type as 64 bits. That size counts the
// 16-byte header too, so largeBox("ftyp", 24, 8) is complete at 16 + 8 bytes.
QByteArray largeBox(const char *type, quint64 size, qsizetype bodyBytes = 0)
{
    QByteArray bytes(16, '\0');
    qToBigEndian<quint32>(1, bytes.data());
    bytes.replace(4, 4, type);
    qToBigEndian<quint64>(size, bytes.data() + 8);
    bytes.append(QByteArray(bodyBytes, 'x'));
    return bytes;
}

TEST(Mp4BoxOrder, TellsTheOrderFromTheTopLevelBoxes)
{
    struct Case {
        const char *name;
        QByteArray head;
        Mp4BoxOrder expected;
    };
    const QByteArray ftyp = box("ftyp", 24);
    // The sniff steps from box to box by declared size: ftyp ends at 24, a free box of 16 ends at
    // 40, and the mdat there decides. With a free box of 4096 the next header would be at 4120,
    // past the 42 bytes given, so the order stays undetermined.
    const std::vector<Case> cases = {
        {"ftyp then moov", ftyp + box("moov", 8, 0), Mp4BoxOrder::moovFirst},
        {"ftyp, free, then mdat", ftyp + box("free", 16) + box("mdat", 8, 0), Mp4BoxOrder::mdatFirst},
        {"7 bytes", ftyp.left(7), Mp4BoxOrder::undetermined},
        {"nothing", QByteArray(), Mp4BoxOrder::undetermined},
        {"a box of declared size 4", box("ftyp", 4, 16), Mp4BoxOrder::undetermined},
        {"a 64-bit size with fewer than 16 bytes", largeBox("moov", 100).left(12), Mp4BoxOrder::undetermined},
        {"moov with a 64-bit size", ftyp + largeBox("moov", 100), Mp4BoxOrder::moovFirst},
        {"a 64-bit ftyp skipped, then moov", largeBox("ftyp", 24, 8) + box("moov", 8, 0),
         Mp4BoxOrder::moovFirst},
        {"a 64-bit size of 0 on moov", largeBox("moov", 0), Mp4BoxOrder::moovFirst},
        {"a 64-bit size of 0 on another box", largeBox("free", 0), Mp4BoxOrder::undetermined},
        {"a 64-bit size of 2^63 reads as negative", largeBox("free", quint64(1) << 63, 32),
         Mp4BoxOrder::undetermined},
        {"a 64-bit size past 2^48 is capped and runs out", largeBox("free", quint64(1) << 60, 32),
         Mp4BoxOrder::undetermined},
        {"moov running to the end", box("moov", 0, 0), Mp4BoxOrder::moovFirst},
        {"mdat running to the end says nothing", ftyp + box("mdat", 0, 0), Mp4BoxOrder::undetermined},
        {"type tested before size: moov of size 3", box("moov", 3, 0), Mp4BoxOrder::moovFirst},
        {"a box that runs past the head", ftyp + box("free", 4096, 10), Mp4BoxOrder::undetermined},
        {"a type with a byte above 127", box("mo\xefv", 8, 0) + box("mdat", 8, 0), Mp4BoxOrder::mdatFirst},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sniffMp4BoxOrder(c.head), c.expected);
    }
}

} // namespace
} // namespace kestrovale
