// The "fmt" string reader. The input is a text, a NUL, then the format
// string; a string that does not start with "@" gets the text's own
// fingerprint in front, so that most inputs reach the runs and sections.
// What the reader keeps re-encodes unchanged (encoding it and reading that
// back gives the same format and the same string), and a kept format for
// its own text is the one the constructor makes from the same parts.
#include "fuzz_check.h"
#include "kestrovale/domain/script_format.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    const void *nul = std::memchr(bytes, 0, size);
    const size_t textSize = nul ? size_t(static_cast<const char *>(nul) - bytes) : size;
    const QString text = QString::fromUtf8(bytes, qsizetype(textSize));
    QString fmt = nul ? QString::fromUtf8(bytes + textSize + 1, qsizetype(size - textSize - 1)) : QString();
    if (!fmt.isEmpty() && !fmt.startsWith(u'@'))
        fmt = u'@' + ScriptFormat::fingerprint(text) + u' ' + fmt;

    const std::optional<ScriptFormat> read = ScriptFormat::decode(fmt, text);
    if (!read)
        return 0;
    const QString encoded = read->encode();
    const std::optional<ScriptFormat> again = ScriptFormat::decode(encoded, text);
    KESTROVALE_FUZZ_CHECK(again.has_value(), QStringLiteral("encoded: ") + encoded);
    KESTROVALE_FUZZ_CHECK(*again == *read, QStringLiteral("encoded: ") + encoded);
    KESTROVALE_FUZZ_CHECK(again->encode() == encoded, QStringLiteral("encoded: ") + encoded);
    if (read->matches(text)) {
        const ScriptFormat constructed(read->runs(), read->sections(), text, read->italicAsNotes());
        KESTROVALE_FUZZ_CHECK(constructed == *read,
                              QStringLiteral("read: ") + encoded + QStringLiteral("\nbuilt: ")
                                  + constructed.encode());
    }
    return 0;
}
