// A stored strip look ("strip.look") and a stored strip frame
// ("strip.frame.<display>") on any text: reading never crashes, and what
// reads writes a text that reads back to the same value, and then to the
// same text.
#include "fuzz_check.h"
#include "kestrovale/windows/overlay_frame_store.h"
#include "kestrovale/windows/strip_look_store.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace kestrovale;

namespace {

bool sameBits(double left, double right)
{
    return std::memcmp(&left, &right, sizeof left) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const auto look = StripLookStore::parse(text)) {
        const QString written = StripLookStore::text(*look);
        const auto again = StripLookStore::parse(written);
        KESTROVALE_FUZZ_CHECK(again.has_value(), written);
        KESTROVALE_FUZZ_CHECK(*again == *look, written);
        KESTROVALE_FUZZ_CHECK(StripLookStore::text(*again) == written, written);
        KESTROVALE_FUZZ_CHECK(StripLookStore::fromValue(StripLookStore::toValue(*look)) == look, written);
    }

    if (const auto frame = OverlayFrameStore::decode(text)) {
        const auto written = OverlayFrameStore::encode(*frame);
        KESTROVALE_FUZZ_CHECK(written.has_value(), text);
        const auto again = OverlayFrameStore::decode(written);
        KESTROVALE_FUZZ_CHECK(again.has_value(), *written);
        KESTROVALE_FUZZ_CHECK(sameBits(again->x(), frame->x()) && sameBits(again->y(), frame->y())
                                  && sameBits(again->width(), frame->width())
                                  && sameBits(again->height(), frame->height()),
                              *written);
        KESTROVALE_FUZZ_CHECK(OverlayFrameStore::encode(*again) == written, *written);
    }
    return 0;
}
