#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace kestrovale {

/// 64-bit FNV-1a. The system hashes in several places, each feeding its
/// input differently (bytes, UTF-16 units as two bytes, whole units); they
/// all share this one state machine.
class Fnv1a64
{
public:
    static constexpr std::uint64_t offsetBasis = 0xcbf29ce484222325ULL;
    static constexpr std::uint64_t prime = 0x100000001b3ULL;

    constexpr void feedByte(std::uint8_t byte) noexcept { m_state = (m_state ^ byte) * prime; }
    /// XORs a whole value (for example a UTF-16 unit) before one multiply.
    constexpr void feedWord(std::uint64_t word) noexcept { m_state = (m_state ^ word) * prime; }
    /// Each unit as two bytes, low byte first; the high byte even when zero.
    void feedUtf16LowByteFirst(QStringView text) noexcept;

    constexpr std::uint64_t value() const noexcept { return m_state; }

private:
    std::uint64_t m_state = offsetBasis;
};

/// 32-bit FNV-1a, for short fingerprints kept as text.
class Fnv1a32
{
public:
    static constexpr std::uint32_t offsetBasis = 0x811C9DC5U;
    static constexpr std::uint32_t prime = 16777619U;

    constexpr void feedByte(std::uint8_t byte) noexcept { m_state = (m_state ^ byte) * prime; }
    /// The text's UTF-8 bytes.
    void feedUtf8(QStringView text);

    constexpr std::uint32_t value() const noexcept { return m_state; }

private:
    std::uint32_t m_state = offsetBasis;
};

/// 16 lower-case hexadecimal digits, the upper 32 bits first.
QString hex16(std::uint64_t value);

} // namespace kestrovale
