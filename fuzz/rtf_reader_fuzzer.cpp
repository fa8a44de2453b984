// The RTF reader on any bytes, widened one per character as the import
// hands them over: it reads something or nothing, and the format fits the
// text.
#include "fuzz_check.h"
#include "kestrovale/files/rtf.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString bytes = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const DocumentReading reading = readRtf(bytes);
    const FormattedText &built = reading.formatted;
    KESTROVALE_FUZZ_CHECK(built.format.matches(built.text), built.text);
    for (const FormatRun &run : built.format.runs())
        KESTROVALE_FUZZ_CHECK(run.start < run.end && run.end <= built.text.size(), built.text);
    for (const qsizetype section : built.format.sections())
        KESTROVALE_FUZZ_CHECK(section > 0 && section < built.text.size(), built.text);
    return 0;
}
