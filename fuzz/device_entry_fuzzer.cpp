// Whatever the user types into the add-device field: classifying never
// crashes; spaces around the text change nothing; a PIN is four decimal
// digits; a television code normalises to letters and digits only, eight
// of them when it was typed by hand; an address has a port of 1 to 65535.
#include "fuzz_check.h"
#include "kestrovale/devices/device_entry.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

bool isLettersAndDigits(const QString &code)
{
    for (const QChar unit : code) {
        if (!((unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z')))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const DeviceEntryKind kind = DeviceEntry::classify(text);

    KESTROVALE_FUZZ_CHECK(DeviceEntry::classify(u" \t"_qs + text + u"\u00A0\n"_qs) == kind, text);

    if (const auto *pin = std::get_if<PinEntry>(&kind)) {
        KESTROVALE_FUZZ_CHECK(pin->pin.size() == 4, pin->pin);
        for (const QChar unit : pin->pin)
            KESTROVALE_FUZZ_CHECK(unit >= u'0' && unit <= u'9', pin->pin);
    }
    if (const auto *television = std::get_if<TelevisionCode>(&kind)) {
        const QString normalised = ScreenClaimCode::normalize(television->code);
        KESTROVALE_FUZZ_CHECK(isLettersAndDigits(normalised), television->code);
        if (!television->offer)
            KESTROVALE_FUZZ_CHECK(normalised.size() == 8, television->code);
        else
            KESTROVALE_FUZZ_CHECK(television->code == television->offer->claimCode, television->code);
    }
    if (const auto *address = std::get_if<AddressEntry>(&kind))
        KESTROVALE_FUZZ_CHECK(!address->host.isEmpty() && address->port >= 1 && address->port <= 65535, text);
    return 0;
}
