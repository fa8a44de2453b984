// One transfer fed a sequence of chunks and aborts built from the input:
// the first two bytes give the announced size (0 to 1023), then each step
// takes an opcode byte and its operands. A chunk step picks its offset
// (the expected one, or a byte of the input), its length, whether its text
// is spoiled from base64, whether it is the last one and which digest it
// carries (none, the true one of all bytes so far, or a wrong one).
// Properties: the sink never holds more than announced; the transfer ends
// exactly once (the channel's end settles it at the latest) and says
// nothing after; it ends done only with exactly the announced bytes whose
// SHA-256 is the digest the last chunk carried.
#include "fuzz_check.h"
#include "kestrovale/session/services/byte_accumulator_sink.h"
#include "kestrovale/session/services/media_transfer_receiver.h"

#include <QCryptographicHash>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace kestrovale;

namespace {

/// Timers that never fire: the fuzzer drives no time.
class StillTimers final : public TimerSource
{
public:
    TimerId singleShot(std::chrono::microseconds, Callback) override { return ++m_last; }
    TimerId periodic(std::chrono::microseconds, Callback) override { return ++m_last; }
    void cancel(TimerId) override {}

private:
    TimerId m_last = 0;
};

class Input
{
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    uint8_t byte() { return empty() ? 0 : m_data[m_at++]; }
    QByteArray bytes(size_t count)
    {
        QByteArray taken;
        while (count-- > 0 && !empty())
            taken.append(static_cast<char>(byte()));
        return taken;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

QString hexSha(QByteArrayView bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input input(data, size);
    const qint64 total = ((input.byte() << 8) | input.byte()) % 1024;

    MediaTransferReceiverSettings settings;
    settings.send = [](const SessionMessage &) {};
    settings.timers = std::make_shared<StillTimers>();
    auto receiver = std::make_unique<MediaTransferReceiver>(std::move(settings));
    auto sink = std::make_shared<ByteAccumulatorSink>();
    int endings = 0;
    bool done = false;
    bool eventAfterEnd = false;
    const QString x = receiver->fetch({QStringLiteral("item"), QStringLiteral("Item"), total,
                                       QStringLiteral("video")},
                                      sink, [&](const MediaTransferEvent &event) {
                                          eventAfterEnd = eventAfterEnd || endings > 0;
                                          if (endsTransfer(event))
                                              ++endings;
                                          done = done || std::holds_alternative<MediaTransferDone>(event);
                                      });

    std::optional<QString> doneDigest;
    while (!input.empty() && endings == 0) {
        const uint8_t op = input.byte();
        if (op % 8 == 7) {
            receiver->handle(MediaTransferAbort{op & 8 ? QStringLiteral("other") : x,
                                                op & 16 ? std::optional<QString>(QStringLiteral("gone"))
                                                        : std::nullopt});
            continue;
        }
        const uint8_t shape = input.byte();
        const qint64 off = shape & 1 ? input.byte() : sink->size();
        const QByteArray bytes = input.bytes(input.byte() % 160);
        QString text = QString::fromLatin1(bytes.toBase64());
        if (shape & 2 && !text.isEmpty())
            text[input.byte() % text.size()] = QChar(u"!*=.\n"[input.byte() % 5]);
        MediaChunkMessage chunk{op & 64 ? QStringLiteral("other") : x, off, text};
        chunk.last = (shape & 4) != 0;
        const QByteArray whole = sink->bytes() + bytes;
        switch ((shape >> 3) % 3) {
        case 0:
            break;
        case 1:
            chunk.sha = hexSha(whole);
            break;
        default:
            chunk.sha = hexSha(input.bytes(4));
            break;
        }
        const bool wasDone = done;
        receiver->handle(chunk);
        KESTROVALE_FUZZ_CHECK(sink->size() <= total, QString::number(sink->size()));
        if (done && !wasDone)
            doneDigest = chunk.sha;
    }
    receiver->close();
    KESTROVALE_FUZZ_CHECK(endings == 1, QString::number(endings));
    KESTROVALE_FUZZ_CHECK(!eventAfterEnd, QString());
    KESTROVALE_FUZZ_CHECK(sink->size() <= total, QString::number(sink->size()));
    if (done) {
        KESTROVALE_FUZZ_CHECK(sink->size() == total, QString::number(sink->size()));
        KESTROVALE_FUZZ_CHECK(doneDigest && *doneDigest == hexSha(sink->bytes()),
                              doneDigest.value_or(QString()));
    }
    receiver.reset();
    return 0;
}
