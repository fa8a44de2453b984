// A peer's voice message ("voiceSource", "voiceProgress", "voiceInputs") on
// any text: decoding never crashes; what decodes re-encodes to a message
// that decodes to the same value and encodes to the same text again.
#include "fuzz_check.h"
#include "kestrovale/session/session_message.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto decoded = decodeSessionMessage(parseJson(text));
    if (!decoded)
        return 0;
    const std::string written = encodeSessionMessage(*decoded).dump();
    const auto again = decodeSessionMessage(parseJson(fromJsonString(written)));
    KESTROVALE_FUZZ_CHECK(again.has_value(), fromJsonString(written));
    KESTROVALE_FUZZ_CHECK(*again == *decoded, fromJsonString(written));
    KESTROVALE_FUZZ_CHECK(encodeSessionMessage(*again).dump() == written, fromJsonString(written));
    return 0;
}
