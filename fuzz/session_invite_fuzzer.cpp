// A join invite, a screen offer or a claim code from any text: parsing
// never crashes; an invite that parses is written as a text that parses to
// the same invite and is written the same again; an offer's inbox is its
// address; normalising a claim code twice changes nothing.
#include "fuzz_check.h"
#include "kestrovale/session/screen_offer.h"
#include "kestrovale/session/session_invite.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const std::optional<SessionInvite> invite = SessionInvite::parse(text)) {
        const QString written = invite->encode();
        const std::optional<SessionInvite> again = SessionInvite::parse(written);
        KESTROVALE_FUZZ_CHECK(again.has_value(), written);
        KESTROVALE_FUZZ_CHECK(*again == *invite, written);
        KESTROVALE_FUZZ_CHECK(again->encode() == written, written);
        const std::optional<SessionInvite> copied = SessionInvite::parse(invite->copyWith({}).encode());
        KESTROVALE_FUZZ_CHECK(copied == invite, written);
    }

    if (const std::optional<ScreenOffer> offer = ScreenOffer::parse(text)) {
        KESTROVALE_FUZZ_CHECK(!offer->deviceId.isEmpty() && !offer->claimCode.isEmpty() && offer->port > 0,
                              text);
        KESTROVALE_FUZZ_CHECK(offer->inboxUris().size() == 1, text);
    }

    const QString code = ScreenClaimCode::normalize(text);
    KESTROVALE_FUZZ_CHECK(ScreenClaimCode::normalize(code) == code, code);
    return 0;
}
