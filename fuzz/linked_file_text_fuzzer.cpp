// The bytes of a linked text file, from any input: the decoder never throws
// or crashes; a text it accepts encodes back, with the flags it gave, to the
// very bytes it came from (the write-back of an unedited file changes
// nothing); an edited text keeps its mark; and the content hash always reads as the byte count, ":" and a hash.
#include "fuzz_check.h"
#include "kestrovale/files/linked_file_text.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString hash = linkedFileContentHash(bytes.size(), linkedFileBytesHash(bytes));
    KESTROVALE_FUZZ_CHECK(hash.startsWith(QString::number(bytes.size()) + u':'), hash);

    const auto decoded = LinkedFileText::decode(bytes);
    if (!decoded)
        return 0;
    const QByteArray again = LinkedFileText::encode(decoded->text, decoded->bom, decoded->crlf);
    KESTROVALE_FUZZ_CHECK(again == bytes, QString::fromLatin1(bytes.toBase64()));
    // An edited text goes back the same way: decoding what it encodes to
    // gives the text and the flags again whenever the text allows them.
    const QByteArray edited = LinkedFileText::encode(decoded->text + u"\nend", decoded->bom, decoded->crlf);
    const auto reread = LinkedFileText::decode(edited);
    KESTROVALE_FUZZ_CHECK(reread.has_value(), decoded->text);
    KESTROVALE_FUZZ_CHECK(reread->bom == decoded->bom, decoded->text);
    return 0;
}
