#pragma once

#include "kestrovale/design/theme/kestrovale_theme.h"

#include <QRgb>
#include <QStringList>

#include <optional>

namespace kestrovale {

struct MonoOptions {
    int weight = 500;
    std::optional<double> letterSpacing; ///< logical pixels
};

/// The desktop's monospaced text: time codes, counters, key caps, codes.
struct DeskType {
    /// "SF Mono", then "Menlo", "JetBrains Mono", "Consolas", "DejaVu Sans Mono",
    /// "monospace": the first installed one draws.
    static QStringList monoFamilies();

    /// Monospaced text in `color` at `size` logical pixels. Every face of the list
    /// has digits of equal width already, so no "tnum" feature needs asking for.
    static TextStyle mono(QRgb color, double size, MonoOptions options = {});
};

} // namespace kestrovale
