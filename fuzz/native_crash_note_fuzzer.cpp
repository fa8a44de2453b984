// Any file in the native crash notes' folder, read as a note and made into
// a report: it never crashes or hangs, keeps at most 64 frames, and the
// report's stack names modules by their base name only, so no path leaves.
#include "fuzz_check.h"
#include "kestrovale/crash/minimal_crash_sender.h"
#include "kestrovale/crash/native_crash_notes.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto note = readNativeCrashNote(text);
    if (!note)
        return 0;
    KESTROVALE_FUZZ_CHECK(note->frames.size() <= 64, QString::number(note->frames.size()));
    for (const NativeMapping &mapping : note->mappings)
        KESTROVALE_FUZZ_CHECK(!mapping.module.contains(u'/') && !mapping.module.isEmpty(), mapping.module);
    const CrashReport report = nativeCrashReport(*note, {u"kestrovale_desktop"_s});
    KESTROVALE_FUZZ_CHECK(!report.stackTrace.contains(u'/'), report.stackTrace);
    KESTROVALE_FUZZ_CHECK(report.fingerprint.size() >= 2 && report.fingerprint.first() == u"native"_s,
                          report.fingerprint.join(u','));
    (void)crashFramesOf(report.stackTrace);
    return 0;
}
