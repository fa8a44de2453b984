#pragma once

#include <QStringList>

namespace kestrovale {

/// The interface font and its fallbacks, the first one installed on every supported
/// machine ("Noto Sans"; scripts/install-deps.sh brings it on Linux).
QStringList uiFontFamilies();

/// Makes the interface font the application's font, keeping the platform's size.
/// Call once after the QApplication exists; the test mains do too, so screenshots
/// show the same face as the app.
void installApplicationFont();

} // namespace kestrovale
