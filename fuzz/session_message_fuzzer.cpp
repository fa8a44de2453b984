// A peer's session message on any text, every tag: decoding never crashes;
// what decodes re-encodes to a text that decodes to the same value and
// encodes to the same bytes again.
#include "fuzz_check.h"
#include "kestrovale/session/session_message.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto decoded = SessionCodec::decode(text);
    if (!decoded)
        return 0;
    const QString written = SessionCodec::encode(*decoded);
    const auto again = SessionCodec::decode(written);
    KESTROVALE_FUZZ_CHECK(again.has_value(), written);
    KESTROVALE_FUZZ_CHECK(*again == *decoded, written);
    KESTROVALE_FUZZ_CHECK(SessionCodec::encode(*again) == written, written);
    return 0;
}
