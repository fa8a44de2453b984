#include "hosting_values.h"

namespace kestrovale {

namespace {

/// `count` digits below `base`, each from one byte; bytes at or above the
/// largest multiple of `base` are drawn again so that no digit is likelier.
std::optional<QString> drawDigits(const RandomBytes &random, int count, int base)
{
    static constexpr QStringView alphabet = u"0123456789abcdefghijklmnopqrstuvwxyz";
    const int limit = 256 - 256 % base;
    QString digits;
    digits.reserve(count);
    // Each round keeps most bytes; a source that keeps giving rejected
    // bytes is a broken one, and gets no endless loop.
    for (int round = 0; round < 64 && digits.size() < count; ++round) {
        const std::optional<QByteArray> bytes = random ? random(count - digits.size()) : std::nullopt;
        if (!bytes || bytes->size() < count - digits.size())
            return std::nullopt;
        for (const char byte : *bytes) {
            const int value = static_cast<unsigned char>(byte);
            if (value < limit && digits.size() < count)
                digits.append(alphabet[value % base]);
        }
    }
    if (digits.size() < count)
        return std::nullopt;
    return digits;
}

} // namespace

std::optional<QString> drawPin(const RandomBytes &random)
{
    return drawDigits(random, 4, 10);
}

std::optional<QString> drawSessionId(const RandomBytes &random)
{
    return drawDigits(random, 12, 36);
}

} // namespace kestrovale
