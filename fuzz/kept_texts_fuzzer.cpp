// The three files of a kept device (device.json, texts/<id>.json and
// drafts/<id>.json) read from any bytes: no reader throws, crashes or
// hangs, and whatever one keeps its writer writes back to bytes that read
// as the same value and write again to the same bytes.
#include "fuzz_check.h"
#include "kestrovale/devices/kept_records.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

using namespace kestrovale;

namespace {

template <typename Value, typename Read, typename Write>
void checkRoundTrip(const QByteArray &bytes, Read read, Write write)
{
    const std::optional<Value> kept = read(bytes);
    if (!kept)
        return;
    const QByteArray written = write(*kept);
    const std::optional<Value> again = read(written);
    const QString detail = QString::fromUtf8(written);
    KESTROVALE_FUZZ_CHECK(again.has_value(), detail);
    KESTROVALE_FUZZ_CHECK(*again == *kept, detail);
    KESTROVALE_FUZZ_CHECK(write(*again) == written, detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkRoundTrip<KeptDevice>(bytes, readKeptDevice, writeKeptDevice);
    checkRoundTrip<LibraryEntry>(bytes, readKeptText, writeKeptText);
    checkRoundTrip<KeptDraft>(bytes, readKeptDraft, writeKeptDraft);
    return 0;
}
