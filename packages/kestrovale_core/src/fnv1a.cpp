#include "kestrovale/core/fnv1a.h"

#include <QByteArray>

namespace kestrovale {

void Fnv1a64::feedUtf16LowByteFirst(QStringView text) noexcept
{
    std::uint64_t state = m_state;
    for (const QChar unit : text) {
        const char16_t code = unit.unicode();
        state = (state ^ (code & 0xFFu)) * prime;
        state = (state ^ (code >> 8)) * prime;
    }
    m_state = state;
}

void Fnv1a32::feedUtf8(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    for (const char byte : bytes)
        feedByte(std::uint8_t(byte));
}

QString hex16(std::uint64_t value)
{
    static constexpr char digits[] = "0123456789abcdef";
    QString result(16, Qt::Uninitialized);
    QChar *out = result.data();
    for (int i = 15; i >= 0; --i) {
        out[i] = QLatin1Char(digits[value & 0xF]);
        value >>= 4;
    }
    return result;
}

} // namespace kestrovale
