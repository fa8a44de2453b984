// The server-sent-event reader of the chat answers, from any bytes: it
// never crashes, and the same bytes give the same events (or the same
// refusal of text that is not UTF-8) however they are split into pieces,
// whole, one byte at a time, or at two places the input chooses. The
// event readers of both providers take every event without crashing.
#include "fuzz_check.h"
#include "kestrovale/ai/server_sent_events.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>

using namespace kestrovale;

namespace {

std::optional<QStringList> eventsInPieces(QByteArrayView bytes, qsizetype step, qsizetype first,
                                          qsizetype second)
{
    SseReader reader;
    QStringList events;
    qsizetype from = 0;
    const auto feedUntil = [&](qsizetype to) {
        if (to > from) {
            events += reader.feed(bytes.sliced(from, to - from));
            from = to;
        }
    };
    if (step > 0) {
        for (qsizetype at = step; at < bytes.size(); at += step)
            feedUntil(at);
    } else {
        feedUntil(first);
        feedUntil(second);
    }
    feedUntil(bytes.size());
    events += reader.finish();
    if (reader.malformed())
        return std::nullopt;
    return events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto whole = sseDataEvents(bytes);
    const qsizetype length = bytes.size();
    const qsizetype first = length > 0 ? qsizetype(data[0]) * length / 256 : 0;
    const qsizetype second = length > 1 ? std::max(first, qsizetype(data[1]) * length / 256) : first;

    const auto byByte = eventsInPieces(bytes, 1, 0, 0);
    KESTROVALE_FUZZ_CHECK(byByte == whole, QString::number(length));
    const auto split = eventsInPieces(bytes, 0, first, second);
    KESTROVALE_FUZZ_CHECK(split == whole, QString::number(first) + u' ' + QString::number(second));

    if (whole) {
        for (const QString &event : *whole) {
            KESTROVALE_FUZZ_CHECK(!event.isEmpty(), QString());
            anthropicStreamStep(event);
            openAiStreamStep(event);
        }
    }
    anthropicTextDeltas(bytes);
    return 0;
}
