// The pairing proof's outside input on any text: the first line is a
// joiner's share as a host reads it from a hello, the others a list of
// confirmations or host shares. Nothing crashes; a host takes a share only
// when it is base64url of a P-256 point and then offers three shares; no
// made-up confirmation ever verifies on either side, and a joiner's answer
// to made-up shares has one confirmation per share.
#include "fuzz_check.h"
#include "kestrovale/session/crypto/p256.h"
#include "kestrovale/session/lan_host_auth.h"
#include "kestrovale/session/lan_join_auth.h"
#include "kestrovale/session/lan_join_proof.h"
#include "kestrovale/session/seal_bytes.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

const QString binding = QStringLiteral("9f2c4e1a7b3d5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8");
const QString token = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");
const QString deviceId = QStringLiteral("phone-1");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList lines = text.split(u'\n');
    const QString share = lines.takeFirst();

    const std::optional<QByteArray> shareBytes = decodeSealBytes(share);
    const bool isPoint = shareBytes && crypto::P256PublicKey::fromSec1(*shareBytes).ok();
    auto challenge = LanHostAuth::challenge(binding, {QStringLiteral("4821"), token}, share, deviceId);
    KESTROVALE_FUZZ_CHECK(!challenge || isPoint, share);
    if (challenge) {
        const QStringList shares = challenge->shares();
        KESTROVALE_FUZZ_CHECK(shares.size() == 3, share);
        for (const QString &offered : shares)
            KESTROVALE_FUZZ_CHECK(offered.size() == 87, offered);
        KESTROVALE_FUZZ_CHECK(!challenge->verify(lines), text);
    }

    auto joiner = LanJoinAuth::start(binding, QStringLiteral("4821"), LanCredentialPlace::pin, deviceId);
    const std::optional<QStringList> confirmations = joiner->confirm(lines);
    if (confirmations) {
        KESTROVALE_FUZZ_CHECK(confirmations->size() == lines.size() && lines.size() <= 3, text);
        for (const QString &confirmation : *confirmations)
            KESTROVALE_FUZZ_CHECK(confirmation.size() == 43, confirmation);
    }
    KESTROVALE_FUZZ_CHECK(!joiner->hostConfirmed(share), share);
    KESTROVALE_FUZZ_CHECK(!lanJoinProofMatches(share, {token, share}, binding), share);
    return 0;
}
