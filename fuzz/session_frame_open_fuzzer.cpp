// A peer's sealed frame on any input: opening never crashes, and nothing
// opens but what was sealed with that key and that label. The first byte
// chooses the test. Even: the rest is a plaintext, which sealed opens to
// itself under its key and label and to nothing under another key or the
// other label. Odd: the rest is a nonce text, a newline and a body text;
// should it open, sealing its plaintext again under that nonce gives the
// same body bytes (the text may have carried padding), and it opens to
// nothing under the other label. The same frame also goes through a
// `LanChannel` of that key, which adds the nonce's counter, the strict text
// decode and the message decode: the channel opens nothing that did not
// open, and a frame that opened once never opens again.
#include "fuzz_check.h"
#include "fuzz_task.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/lan_channel.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <cstddef>
#include <cstdint>
#include <optional>

using namespace kestrovale;
using kestrovale::fuzz::resultOf;

namespace {

const QByteArray key(32, '\x5a');
const QByteArray otherKey(32, '\x5b');
const QByteArray label = labelBytes(protocol_labels::lanChannel);
const QByteArray otherLabel = labelBytes(protocol_labels::relayFrame);

std::optional<QByteArray> opened(const QByteArray &withKey, const QByteArray &withLabel, const QString &nonce,
                                 const QString &body)
{
    return resultOf(openFrame(withKey, withLabel, nonce, body));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The event loop the frame tasks finish on.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        const std::optional<SealedFrame> frame = resultOf(sealFrame(key, label, rest));
        KESTROVALE_FUZZ_CHECK(frame.has_value(), QString());
        KESTROVALE_FUZZ_CHECK(opened(key, label, frame->nonce, frame->body) == rest, frame->body);
        KESTROVALE_FUZZ_CHECK(!opened(otherKey, label, frame->nonce, frame->body), frame->body);
        KESTROVALE_FUZZ_CHECK(!opened(key, otherLabel, frame->nonce, frame->body), frame->body);
        return 0;
    }
    const qsizetype split = rest.indexOf('\n');
    const QString nonce = QString::fromUtf8(split < 0 ? rest : rest.first(split));
    const QString body = split < 0 ? QString() : QString::fromUtf8(rest.sliced(split + 1));
    const std::optional<QByteArray> plaintext = opened(key, label, nonce, body);
    LanChannel channel(key, key, QStringLiteral("fuzz"));
    const SessionEncryptedFrame frame{.nonce = nonce, .body = body};
    const std::optional<SessionMessage> message = resultOf(channel.open(frame));
    KESTROVALE_FUZZ_CHECK(!message || plaintext, body);
    if (message) {
        const std::optional<SessionMessage> replayed = resultOf(channel.open(frame));
        KESTROVALE_FUZZ_CHECK(!replayed, body);
    }
    if (!plaintext)
        return 0;
    const std::optional<QByteArray> nonceBytes = decodeSealBytes(nonce);
    KESTROVALE_FUZZ_CHECK(nonceBytes && nonceBytes->size() == frameNonceBytes, nonce);
    const std::optional<SealedFrame> again = resultOf(sealFrameWithNonce(key, label, *nonceBytes,
                                                                         *plaintext));
    KESTROVALE_FUZZ_CHECK(again && decodeSealBytes(again->body) == decodeSealBytes(body), body);
    KESTROVALE_FUZZ_CHECK(!opened(key, otherLabel, nonce, body), body);
    return 0;
}
