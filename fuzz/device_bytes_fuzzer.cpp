// The raw bytes the host hands over about this computer, on any input: the
// SMBIOS walk for the chassis type and the network connectivity hint never
// crash, and a hint that reads also describes itself.
#include "fuzz_check.h"
#include "kestrovale/platform/device/connectivity_hint.h"
#include "kestrovale/platform/device/desktop_device_info.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)smbiosChassisType(bytes);
    if (const auto hint = WindowsConnectivityHint::fromBytes(bytes)) {
        KESTROVALE_FUZZ_CHECK(!hint->toString().isEmpty(), QString());
        (void)hintIsUnmetered(hint);
    }
    return 0;
}
