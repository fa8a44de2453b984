// The two records of the background writers, the queue of automatic titles
// ("desk.autoTitle.queue") and the collection namer's memory
// ("ai.groupNamed.v1"), read from any bytes: the readers never throw or
// crash, and what they keep writes back to text that reads as the same
// value: encode, decode, encode.
#include "fuzz_check.h"
#include "kestrovale/desktop_ai/auto_title_queue_record.h"
#include "kestrovale/desktop_ai/group_named_record.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const QList<AutoTitleEntry> queue = AutoTitleQueueRecord::read(text);
    const QString written = AutoTitleQueueRecord::write(queue);
    const QList<AutoTitleEntry> reread = AutoTitleQueueRecord::read(written);
    KESTROVALE_FUZZ_CHECK(reread == queue, written);
    KESTROVALE_FUZZ_CHECK(AutoTitleQueueRecord::write(reread) == written, written);

    const QMap<QString, QString> named = GroupNamedRecord::read(text);
    const QString stored = GroupNamedRecord::write(named);
    const QMap<QString, QString> again = GroupNamedRecord::read(stored);
    KESTROVALE_FUZZ_CHECK(again == named, stored);
    KESTROVALE_FUZZ_CHECK(GroupNamedRecord::write(again) == stored, stored);
    return 0;
}
