// A display window's "keepDisplay" settings on any channel bytes: decoding
// never crashes; settings that decode encode to a map that decodes to an
// equal value (doubles that are not NaN) and to the same map again.
#include "fuzz_check.h"
#include "kestrovale/engine/standard_codec.h"
#include "kestrovale/read/prompter_display_settings.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto value = StandardCodec::decode(QByteArray(reinterpret_cast<const char *>(data),
                                                        qsizetype(size)));
    if (!value)
        return 0;
    const auto settings = PrompterDisplaySettings::fromJson(*value);
    if (!settings)
        return 0;
    KESTROVALE_FUZZ_CHECK(settings->highlightLead() >= 0 && settings->highlightLead() <= 6,
                          value->debugText());
    const Value encoded = settings->toJson();
    const auto again = PrompterDisplaySettings::fromJson(encoded);
    KESTROVALE_FUZZ_CHECK(again.has_value(), encoded.debugText());
    KESTROVALE_FUZZ_CHECK(again->toJson() == encoded, encoded.debugText());
    const bool numbers = !std::isnan(settings->fontScale()) && !std::isnan(settings->readingLine())
        && !std::isnan(settings->controlOpacity());
    KESTROVALE_FUZZ_CHECK(!numbers || *again == *settings, encoded.debugText());
    return 0;
}
