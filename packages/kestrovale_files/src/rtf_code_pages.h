#pragma once

#include <array>

namespace kestrovale {

/// The characters of the bytes 0x80 to 0xFF of one single-byte code page.
using RtfCodePageTable = std::array<char16_t, 128>;

/// The table of a Windows code page (1250 to 1254, 1257) or of Mac OS Roman
/// (10000); any other code page reads as 1252.
const RtfCodePageTable &rtfCodePageTable(int codePage);

} // namespace kestrovale
