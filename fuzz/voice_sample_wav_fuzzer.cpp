// The voice sample's WAV measurement on any bytes, as the head of a file of
// that length and of a far longer one: it never crashes and answers either
// none or a finite, non-negative number of seconds.
#include "fuzz_check.h"
#include "kestrovale/speech/voice_focus.h"

#include <QByteArrayView>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

void checkMeasurement(QByteArrayView head, qint64 length)
{
    const std::optional<double> seconds = VoiceFocusSetup::wavSecondsOf(head, length);
    if (!seconds)
        return;
    KESTROVALE_FUZZ_CHECK(std::isfinite(*seconds) && *seconds >= 0,
                          QString::number(*seconds) + QStringLiteral(" s of a file of ") + QString::number(length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView head(reinterpret_cast<const char *>(data), qsizetype(size));
    checkMeasurement(head, qint64(size));
    checkMeasurement(head, qint64(size) + (qint64(1) << 32));
    return 0;
}
