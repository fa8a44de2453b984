// The known-devices record of the secure storage read from any bytes: the
// reader never throws, crashes or hangs, and whatever it keeps writes back
// to a record that reads as the same entries (with the values a write
// leaves out at their defaults), without a fault: encode, decode, encode.
#include "fuzz_check.h"
#include "kestrovale/connectivity/known_device_entry.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

/// The entry as the writer keeps it: the notice's time and the forget mark
/// are written only while a notice is owed.
KnownDeviceEntry asWritten(KnownDeviceEntry entry)
{
    if (!entry.unlinkOwed) {
        entry.unlinkOwedAt = 0;
        entry.forgotten = false;
    }
    return entry;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const KnownDevicesDecode decoded = decodeKnownDevices(text);
    KESTROVALE_FUZZ_CHECK(decoded.parsed || decoded.entries.isEmpty(), text);

    const QString first = encodeKnownDevices(decoded.entries);
    const KnownDevicesDecode again = decodeKnownDevices(first);
    KESTROVALE_FUZZ_CHECK(again.parsed && !again.faulted, first);
    KESTROVALE_FUZZ_CHECK(again.entries.keys() == decoded.entries.keys(), first);
    for (const auto &[id, entry] : decoded.entries)
        KESTROVALE_FUZZ_CHECK(*again.entries.find(id) == asWritten(entry), first);
    KESTROVALE_FUZZ_CHECK(encodeKnownDevices(again.entries) == first, first);
    return 0;
}
