// The DOCX reader on any bytes. Input that starts like a zip archive goes
// through the archive reader (inflation capped low, so a bomb cannot grow
// past the fuzzer's memory limit); anything else is a main part, and after
// the first NUL byte a style part. Whatever it reads, the format fits the
// text, and the text read again paragraph by paragraph comes out the same
// (no bullet is left for a second reading to drop).
#include "fuzz_check.h"
#include "kestrovale/domain/formatted_text_builder.h"
#include "kestrovale/files/docx.h"
#include "kestrovale/files/zip_archive.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

void checkReading(const DocumentReading &reading)
{
    const FormattedText &built = reading.formatted;
    KESTROVALE_FUZZ_CHECK(built.format.matches(built.text), built.text);
    for (const FormatRun &run : built.format.runs())
        KESTROVALE_FUZZ_CHECK(run.start < run.end && run.end <= built.text.size(), built.text);
    FormattedTextBuilder again;
    again.write(QString(built.text).replace(QStringLiteral("\n\n"), QStringLiteral("\u2029")));
    KESTROVALE_FUZZ_CHECK(again.build().text == built.text, built.text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.startsWith("PK")) {
        const std::optional<ZipArchive> archive = ZipArchive::open(bytes, {.maxEntryBytes = 4 * 1024 * 1024});
        if (!archive)
            return 0;
        const auto document = archive->fileEntry(QStringLiteral("word/document.xml"));
        if (!document)
            return 0;
        const auto styles = archive->fileEntry(QStringLiteral("word/styles.xml"));
        checkReading(readWordDocument(QString::fromUtf8(*document),
                                      styles ? std::optional<QString>(QString::fromUtf8(*styles))
                                             : std::nullopt));
        return 0;
    }
    const qsizetype split = bytes.indexOf('\0');
    if (split < 0) {
        checkReading(readWordDocument(QString::fromUtf8(bytes)));
        return 0;
    }
    checkReading(readWordDocument(QString::fromUtf8(bytes.first(split)),
                                  QString::fromUtf8(bytes.sliced(split + 1))));
    return 0;
}
