#include "design_log.h"

namespace kestrovale {

Q_LOGGING_CATEGORY(designLog, "kestrovale.design")

} // namespace kestrovale
