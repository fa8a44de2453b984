// The media index reader on any bytes: it never throws or crashes, and the
// entries it keeps, written and read again, are the same entries, written
// as the same bytes.
#include "fuzz_check.h"
#include "kestrovale/media_library/media_index.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const MediaIndex kept = readMediaIndex(text);
    const QByteArray first = writeMediaIndex(kept);
    const MediaIndex again = readMediaIndex(QString::fromUtf8(first));
    KESTROVALE_FUZZ_CHECK(again == kept, QString::fromUtf8(first));
    const QByteArray second = writeMediaIndex(again);
    KESTROVALE_FUZZ_CHECK(second == first, QString::fromUtf8(first + "\n---\n" + second));
    return 0;
}
