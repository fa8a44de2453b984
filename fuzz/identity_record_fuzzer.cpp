// The device identity record of the preferences read from any bytes: the
// reader never throws or crashes, a record it keeps has an id, and what it
// keeps writes back to a record that reads as the same identity.
#include "fuzz_check.h"
#include "kestrovale/connectivity/device_identity.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<StoredIdentity> stored = decodeIdentityRecord(text);
    if (!stored)
        return 0;
    KESTROVALE_FUZZ_CHECK(!stored->identity.id.isEmpty(), text);
    const bool named = stored->named.value_or(false);
    const QString written = encodeIdentityRecord(stored->identity, named);
    const std::optional<StoredIdentity> reread = decodeIdentityRecord(written);
    KESTROVALE_FUZZ_CHECK(reread.has_value(), written);
    KESTROVALE_FUZZ_CHECK(reread->identity == stored->identity, written);
    KESTROVALE_FUZZ_CHECK(reread->named == named, written);
    KESTROVALE_FUZZ_CHECK(encodeIdentityRecord(reread->identity, named) == written, written);
    return 0;
}
