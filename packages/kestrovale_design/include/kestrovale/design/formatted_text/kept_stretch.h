#pragma once

#include <QtGlobal>

namespace kestrovale {

/// `length` units at offset `old` of an old text that stay unchanged at
/// offset `now` of a new text.
struct KeptStretch {
    qsizetype old = 0;
    qsizetype now = 0;
    qsizetype length = 0;
    friend bool operator==(const KeptStretch &, const KeptStretch &) = default;
};

} // namespace kestrovale
