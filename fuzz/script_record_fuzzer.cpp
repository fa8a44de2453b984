// The script record reader on any bytes: it never throws or crashes, and a
// record it accepts writes back the same bytes after a second round:
// encode, decode, encode.
#include "fuzz_check.h"
#include "kestrovale/data/script_json.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ScriptDecodeResult read = ScriptJson::decode(text);
    KESTROVALE_FUZZ_CHECK(read.script.has_value() != read.fault.has_value(), QString());
    if (!read.script)
        return 0;

    const QString first = ScriptJson::encode(*read.script);
    const ScriptDecodeResult again = ScriptJson::decode(first);
    KESTROVALE_FUZZ_CHECK(again.script.has_value(), first);
    KESTROVALE_FUZZ_CHECK(again.schemaVersion == ScriptJson::schemaVersion, first);
    const QString second = ScriptJson::encode(*again.script);
    KESTROVALE_FUZZ_CHECK(second == first,
                          QStringLiteral("first:\n") + first + QStringLiteral("\nsecond:\n") + second);
    return 0;
}
