// Any text as a signed note from a linked device: only a note minted with
// the token for this receiver verifies, its signatures are exactly the
// minted ones, and once its time is accepted the same note is refused.
#include "fuzz_check.h"
#include "kestrovale/session/link_notes.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString token = QStringLiteral("fuzz-token");
    const QString me = QStringLiteral("dev-me");
    const QString shown = text.left(200);

    const bool revokes = verifyLinkRevoke(text, me, token, std::nullopt);
    const bool forgets = verifyLinkForget(text, me, token, std::nullopt);
    const bool objects = verifyMeasurementObjection(text, me, token, std::nullopt);
    if (revokes || forgets) {
        const std::optional<SignedLinkRevoke> note = decodeLinkRevoke(text);
        KESTROVALE_FUZZ_CHECK(note && note->subject == me, shown);
        const SignedLinkRevoke minted = mintLinkRevoke(true, note->issuedAtMs, token, me);
        if (revokes)
            KESTROVALE_FUZZ_CHECK(note->signature == minted.signature, shown);
        if (forgets)
            KESTROVALE_FUZZ_CHECK(note->forgetSignature == minted.forgetSignature, shown);
        KESTROVALE_FUZZ_CHECK(!verifyLinkRevoke(text, me, QStringLiteral("other-token"), std::nullopt),
                              shown);
        KESTROVALE_FUZZ_CHECK(!verifyLinkRevoke(text, me, token, note->issuedAtMs), shown);
        KESTROVALE_FUZZ_CHECK(!verifyLinkForget(text, me, token, note->issuedAtMs), shown);
        KESTROVALE_FUZZ_CHECK(!verifyLinkRevoke(text, QStringLiteral("dev-other"), token, std::nullopt),
                              shown);
    }
    if (objects) {
        const std::optional<SignedMeasurementObjection> note = decodeMeasurementObjection(text);
        KESTROVALE_FUZZ_CHECK(note && note->subject == me, shown);
        KESTROVALE_FUZZ_CHECK(
            note->signature == mintMeasurementObjection(note->issuedAtMs, token, me).signature, shown);
        KESTROVALE_FUZZ_CHECK(!verifyMeasurementObjection(text, me, token, note->issuedAtMs), shown);
    }
    // A revoke's signature is never an objection's.
    KESTROVALE_FUZZ_CHECK(!(revokes && objects), shown);
    return 0;
}
