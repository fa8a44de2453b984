// The Markdown projection on any text: one source offset per spoken unit,
// never decreasing and inside the source; its formatting fits the spoken
// text; and writing back the unedited spoken text gives the source itself.
#include "fuzz_check.h"
#include "kestrovale/domain/source_projection.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString source = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const SourceProjection projection = SourceProjection::of(source, SourceTextFormat::markdown);
    const QString &text = projection.text();
    const QList<qsizetype> &offsets = projection.sourceOffsets();

    KESTROVALE_FUZZ_CHECK(offsets.size() == text.size(),
                          QStringLiteral("%1 offsets for %2 units").arg(offsets.size()).arg(text.size()));
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        KESTROVALE_FUZZ_CHECK(offsets[i] >= 0 && offsets[i] < source.size(),
                              QStringLiteral("offset %1 of unit %2").arg(offsets[i]).arg(i));
        KESTROVALE_FUZZ_CHECK(i == 0 || offsets[i - 1] <= offsets[i],
                              QStringLiteral("offsets decrease at unit %1").arg(i));
    }
    KESTROVALE_FUZZ_CHECK(projection.format().matches(text), QString());
    const QString writtenBack = projection.sourceFor(text);
    KESTROVALE_FUZZ_CHECK(writtenBack == source, QStringLiteral("written back:\n") + writtenBack);
    return 0;
}
