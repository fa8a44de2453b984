// The zip reader on any bytes, and the document readers that open archives
// (Word documents and Pages files) through it. An entry never inflates past
// the limit, whatever its headers say, and whatever is read out of a damaged
// archive gives a format that fits its text; a Word document that gives no
// text is the unreadable document, flagged and without a format.
#include "fuzz_check.h"
#include "kestrovale/files/file_text_extractor.h"
#include "kestrovale/files/zip_archive.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    constexpr qint64 limit = 1024 * 1024;
    if (const std::optional<ZipArchive> archive = ZipArchive::open(bytes, {.maxEntryBytes = limit})) {
        for (const char *path : {"word/document.xml", "word/styles.xml", "index.xml", "Index/Document.iwa",
                                 "QuickLook/Preview.pdf", "mimetype", "a", "word/"}) {
            const auto entry = archive->fileEntry(QString::fromLatin1(path));
            if (entry)
                KESTROVALE_FUZZ_CHECK(entry->size() <= limit, QString::number(entry->size()));
        }
    }
    // The readers' own limit is larger; keep inputs small enough for it.
    if (size > 8 * 1024)
        return 0;
    const FileExtraction word = extractFileText(bytes, QStringLiteral("fuzz.docx"));
    KESTROVALE_FUZZ_CHECK(word.format().matches(word.text), word.text);
    KESTROVALE_FUZZ_CHECK(!word.text.isEmpty() || (word.emptyOrLossy && !word.storedFormat), QString());
    const FileExtraction pages = extractFileText(bytes, QStringLiteral("fuzz.pages"));
    KESTROVALE_FUZZ_CHECK(pages.format().matches(pages.text), pages.text);
    return 0;
}
