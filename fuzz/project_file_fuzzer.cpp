// The project file reader on any bytes: it never throws or crashes, and a
// file it reads as a project, written back and read again, gives the same
// project document.
#include "fuzz_check.h"
#include "kestrovale/project_store/project_file.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<ProjectDoc> doc = ProjectFile::decode(text);
    if (!doc)
        return 0;
    const QByteArray written = ProjectFile::encode(*doc);
    const std::optional<ProjectDoc> again = ProjectFile::decode(QString::fromUtf8(written));
    KESTROVALE_FUZZ_CHECK(again.has_value(), QString::fromUtf8(written));
    KESTROVALE_FUZZ_CHECK(*again == *doc, QString::fromUtf8(written));
    return 0;
}
