// Any text through the crash scrubber: it never crashes or hangs, and what
// it gives back is never longer than the limit plus the cut's marker.
#include "fuzz_check.h"
#include "kestrovale/crash/crash_scrubber.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Raw UTF-16 units, lone surrogates included, as a crash text may hold.
    const QString text(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    static const RedactionFacts facts{.homeFolder = u"/home/ann"_s,
                                      .temporaryFolder = u"/tmp"_s,
                                      .loginName = u"ann"_s,
                                      .hostName = u"ann-laptop"_s,
                                      .serviceHosts = {u"relay.example.org"_s}};
    const QString redacted = redact(text, facts);
    const qsizetype most = redactedTextLimit + QStringView(truncationMarker).size();
    KESTROVALE_FUZZ_CHECK(redacted.size() <= most, QString::number(redacted.size()));
    if (text.size() <= redactedTextLimit && !redacted.endsWith(QStringView(truncationMarker)))
        KESTROVALE_FUZZ_CHECK(!redacted.contains(u"ann-laptop"_s), redacted);
    return 0;
}
