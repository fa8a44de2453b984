#pragma once

#include <QLoggingCategory>

namespace kestrovale {

/// Faults the design package catches and survives: "kestrovale.design".
Q_DECLARE_LOGGING_CATEGORY(designLog)

} // namespace kestrovale
