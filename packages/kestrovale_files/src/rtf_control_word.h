#pragma once

#include <QStringView>

#include <optional>

namespace kestrovale {

/// One RTF control word as the pattern "([a-zA-Z]{1,32})(-?\d{1,10})? ?"
/// reads it at a position: up to 32 letters, an optional parameter of an
/// optional minus and up to 10 digits, and one space that belongs to it.
struct RtfControlWord {
    QStringView word;
    std::optional<qint64> parameter;
    qsizetype end = 0; ///< just after the match
};

/// The control word at `at` (just after the backslash); none when no letter
/// stands there. Hand-written for the scan's hot loop; the tests hold it
/// against the pattern.
std::optional<RtfControlWord> scanRtfControlWord(QStringView text, qsizetype at);

} // namespace kestrovale
