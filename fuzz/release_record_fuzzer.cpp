// The speech pack store's ".release.json" reader on any bytes: it never
// throws or crashes, every file it accepts has a safe name and a positive
// size, and an accepted record writes back to bytes that read as the same
// record: encode, decode, encode.
#include "fuzz_check.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/speech/testing/release_records.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString version = QStringLiteral("2.1");
    const auto release = testing::readReleaseRecord(text, version);
    if (!release)
        return 0;
    KESTROVALE_FUZZ_CHECK(release->version == version, release->version);
    KESTROVALE_FUZZ_CHECK(!release->files.isEmpty(), text);
    for (const RemoteModelFile &file : release->files) {
        KESTROVALE_FUZZ_CHECK(isSafeFileName(file.name), file.name);
        KESTROVALE_FUZZ_CHECK(file.bytes > 0, text);
    }

    const SpeechModelSpec pack;
    const QByteArray first = testing::writeReleaseRecord(pack, *release);
    const auto again = testing::readReleaseRecord(QString::fromUtf8(first), version);
    KESTROVALE_FUZZ_CHECK(again.has_value(), QString::fromUtf8(first));
    const QByteArray second = testing::writeReleaseRecord(pack, *again);
    KESTROVALE_FUZZ_CHECK(second == first, QString::fromUtf8(first + "\n---\n" + second));
    return 0;
}
