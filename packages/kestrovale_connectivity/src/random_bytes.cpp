/*
 * Supplies secure random bytes behind a replaceable function and turns them into hex text.
 */
#include "kestrovale/connectivity/random_bytes.h"

#include "kestrovale/session/crypto/secure_random.h"

namespace kestrovale {

RandomBytes secureRandomBytesSource()
{
    return [](qsizetype count) -> std::optional<QByteArray> {
        auto bytes = crypto::secureRandomBytes(count);
        if (!bytes)
            return std::nullopt;
        return std::move(bytes).value();
    };
}

std::optional<QString> randomHex(const RandomBytes &random, qsizetype byteCount)
{
    const std::optional<QByteArray> bytes = random ? random(byteCount) : std::nullopt;
    // A short or long answer is refused like a missing one; 16 good bytes give 32 digits.
    if (!bytes || bytes->size() != byteCount)
        return std::nullopt;
    return QString::fromLatin1(bytes->toHex());
}

} // namespace kestrovale
