// The video project reader on any bytes: it never throws or crashes, and a
// project it reads, written and read again, writes the same bytes.
#include "fuzz_check.h"
#include "kestrovale/editor/editor_project_json.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto project = EditorProjectJson::fromMap(parseJson(text));
    if (!project)
        return 0;
    const std::string first = EditorProjectJson::toMap(*project).dump();
    const auto again = EditorProjectJson::fromMap(parseJson(QString::fromStdString(first)));
    KESTROVALE_FUZZ_CHECK(again.ok(), QString::fromStdString(first));
    const std::string second = EditorProjectJson::toMap(*again).dump();
    KESTROVALE_FUZZ_CHECK(second == first, QString::fromStdString(first + "\n---\n" + second));
    return 0;
}
