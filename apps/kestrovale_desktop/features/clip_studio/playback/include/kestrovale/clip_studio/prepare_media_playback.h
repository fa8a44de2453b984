#pragma once

namespace kestrovale {

/// libmpv reads and writes numbers with the C library and refuses to make a
/// player unless the numeric locale is "C"; QApplication sets the user's
/// locale for every category. Call this on the main thread once the
/// application object exists and before the first player is made. Text
/// formatting of the app goes through Qt's own locale and is not touched.
void prepareMediaPlayback();

} // namespace kestrovale
