// The channel codec on any bytes: decoding never crashes and refuses with a
// fault rather than guessing; what it accepts re-encodes to the canonical
// form (shortest integer heads, definite lengths, 8-byte doubles), which
// decodes to the identical value and encodes to the same bytes again.
#include "fuzz_check.h"
#include "kestrovale/engine/standard_codec.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto decoded = StandardCodec::decode(input);
    if (!decoded)
        return 0;

    const QByteArray canonical = StandardCodec::encode(*decoded);
    KESTROVALE_FUZZ_CHECK(
        canonical.size() <= input.size() * 8 + 9,
        QStringLiteral("canonical form grew from %1 to %2 bytes").arg(input.size()).arg(canonical.size()));
    const auto again = StandardCodec::decode(canonical);
    KESTROVALE_FUZZ_CHECK(again.ok(), QString::fromLatin1(canonical.toHex()));
    KESTROVALE_FUZZ_CHECK(*again == *decoded,
                          decoded->debugText() + QStringLiteral(" became ") + again->debugText());
    KESTROVALE_FUZZ_CHECK(StandardCodec::encode(*again) == canonical, QString::fromLatin1(canonical.toHex()));
    return 0;
}
