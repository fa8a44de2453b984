// The head of an HTTP request to the LAN session server, from any bytes:
// read whole or byte by byte, it always ends in a plain request (403) or an
// upgrade once the head is complete or as long as the server reads, never
// waiting for more past that; the server's limits then turn an upgrade
// into 503 or let it through, so every input ends in 403, 503 or an
// upgrade. Reading more bytes never changes a decided verdict.
#include "fuzz_check.h"
#include "kestrovale/session/request_head.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <algorithm>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString shown = QString::fromLatin1(
        input.first(std::min<qsizetype>(input.size(), 200)).toByteArray().toHex());
    const RequestHeadVerdict whole = readRequestHead(input);
    const bool ended = input.indexOf(QByteArrayView("\r\n\r\n")) >= 0;
    KESTROVALE_FUZZ_CHECK(
        whole != RequestHeadVerdict::NeedMore || (!ended && input.size() < maxRequestHeadBytes), shown);

    // Fed as the network would: the first decided verdict holds (short
    // inputs only, each prefix is read whole).
    std::optional<RequestHeadVerdict> decided;
    for (qsizetype length = 1; length <= input.size() && length <= 1024; ++length) {
        const RequestHeadVerdict now = readRequestHead(input.first(length));
        if (decided) {
            KESTROVALE_FUZZ_CHECK(now == *decided, QString::number(length));
        } else if (now != RequestHeadVerdict::NeedMore) {
            decided = now;
        }
    }

    // A connection that stops sending is closed by the head timer; one
    // that ends its head now is answered either way.
    const QByteArray closed = input.toByteArray() + "\r\n\r\n";
    KESTROVALE_FUZZ_CHECK(readRequestHead(closed) != RequestHeadVerdict::NeedMore, shown);
    return 0;
}
