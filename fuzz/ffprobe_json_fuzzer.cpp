// The probe parser on any bytes: a result or a failure value, never a
// crash or an exception; sizes and duration never negative, the frame rate
// a finite number.
#include "fuzz_check.h"
#include "kestrovale/editor/probe_output.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto metadata = parseProbeOutput(bytes);
    if (!metadata)
        return 0;
    const QString detail = QString::fromUtf8(bytes);
    KESTROVALE_FUZZ_CHECK(std::isfinite(metadata->fps), detail);
    KESTROVALE_FUZZ_CHECK(metadata->hasVideo || (metadata->width == 0 && metadata->height == 0), detail);
    KESTROVALE_FUZZ_CHECK(metadata->width >= 0 && metadata->height >= 0 && metadata->duration.count() >= 0,
                          detail);
    return 0;
}
