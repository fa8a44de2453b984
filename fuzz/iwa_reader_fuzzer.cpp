// The IWA reader of Pages documents on any bytes: Snappy chunks, then
// Protocol Buffers segments. Decompression never produces more than its
// limit, whatever the blocks claim, and every string kept holds visible text.
#include "fuzz_check.h"
#include "kestrovale/files/iwa.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const IwaLimits limits{.maxDecompressedBytes = 4 * 1024 * 1024};
    if (const std::optional<IwaDecompressed> decompressed = decompressIwaChunks(bytes, limits))
        KESTROVALE_FUZZ_CHECK(decompressed->bytes.size() <= limits.maxDecompressedBytes,
                              QString::number(decompressed->bytes.size()));
    if (const std::optional<IwaText> text = iwaToText(bytes, limits)) {
        KESTROVALE_FUZZ_CHECK(!text->paragraphs.isEmpty(), QString());
        for (const QString &paragraph : text->paragraphs) {
            bool visible = false;
            for (const QChar unit : paragraph)
                visible = visible || (unit.unicode() > 0x20 && unit.unicode() != 0xFFFC);
            KESTROVALE_FUZZ_CHECK(visible, paragraph);
        }
    }
    return 0;
}
