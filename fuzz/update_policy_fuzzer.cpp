// The update service's answer, and the stored copy of it, on any text:
// reading never crashes; an address is only ever https with a host; a note
// is at most 300 characters; what is stored restores to the same policy.
#include "fuzz_check.h"
#include "kestrovale/core/json.h"
#include "kestrovale/update/desk_update_policy.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

constexpr qint64 runningBuild = 812;

void checkPolicy(const DeskUpdatePolicy &policy, const QString &input)
{
    if (policy.url)
        KESTROVALE_FUZZ_CHECK(
            policy.url->scheme() == QStringLiteral("https") && !policy.url->host().isEmpty(), input);
    if (policy.message)
        KESTROVALE_FUZZ_CHECK(policy.message->size() <= DeskUpdatePolicy::messageLimit, input);
    const QString stored = policy.encode();
    const auto restored = DeskUpdatePolicy::decode(stored, runningBuild);
    KESTROVALE_FUZZ_CHECK(restored.has_value(), stored);
    KESTROVALE_FUZZ_CHECK(*restored == policy, stored);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkPolicy(DeskUpdatePolicy::fromJson(parseJson(text), runningBuild), text);
    if (const auto stored = DeskUpdatePolicy::decode(text, runningBuild))
        checkPolicy(*stored, text);
    return 0;
}
