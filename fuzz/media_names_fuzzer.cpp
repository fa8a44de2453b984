// Names that linked devices choose, on any bytes: the file the library keeps
// an item under is always one visible file directly inside its folder.
#include "fuzz_check.h"
#include "kestrovale/media_library/media_names.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte splits the rest into the name and the media id.
    if (size == 0)
        return 0;
    const size_t split = std::min<size_t>(data[0], size - 1);
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(split));
    const QString id = QString::fromUtf8(reinterpret_cast<const char *>(data + 1 + split),
                                         qsizetype(size - 1 - split));
    const QString file = peerMediaFileName(name, QStringLiteral("device"), id);
    KESTROVALE_FUZZ_CHECK(!file.isEmpty() && file != u"." && file != u"..", name);
    KESTROVALE_FUZZ_CHECK(!file.startsWith(u'.'), name + u" -> " + file);
    KESTROVALE_FUZZ_CHECK(!file.contains(u'/') && !file.contains(u'\\') && !file.contains(QChar(0)), file);
    KESTROVALE_FUZZ_CHECK(file.toUtf8().size() <= 255, file);
    // The part file of a save fits in a name too.
    KESTROVALE_FUZZ_CHECK((u"." + file + u".part").toUtf8().size() <= 255, file);
    return 0;
}
