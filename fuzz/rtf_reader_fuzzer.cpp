// The RTF reader on any bytes, widened one per character as the import
// hands them over: it reads something or nothing, and the format fits the
// text; the text read again paragraph by paragraph comes out the same (no
// bullet is left for a second reading to drop); and the import gives that
// text, or, when there is none, the unreadable document's extraction.
#include "fuzz_check.h"
#include "kestrovale/domain/formatted_text_builder.h"
#include "kestrovale/files/file_text_extractor.h"
#include "kestrovale/files/rtf.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString bytes = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const DocumentReading reading = readRtf(bytes);
    const FormattedText &built = reading.formatted;
    KESTROVALE_FUZZ_CHECK(built.format.matches(built.text), built.text);
    for (const FormatRun &run : built.format.runs())
        KESTROVALE_FUZZ_CHECK(run.start < run.end && run.end <= built.text.size(), built.text);
    for (const qsizetype section : built.format.sections())
        KESTROVALE_FUZZ_CHECK(section > 0 && section < built.text.size(), built.text);

    FormattedTextBuilder again;
    again.write(QString(built.text).replace(QStringLiteral("\n\n"), QStringLiteral("\u2029")));
    KESTROVALE_FUZZ_CHECK(again.build().text == built.text, built.text);

    const FileExtraction imported = extractFileText(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("fuzz.rtf"));
    KESTROVALE_FUZZ_CHECK(imported.text == built.text, imported.text);
    if (imported.text.isEmpty())
        KESTROVALE_FUZZ_CHECK(imported.emptyOrLossy && !imported.storedFormat, built.text);
    return 0;
}
