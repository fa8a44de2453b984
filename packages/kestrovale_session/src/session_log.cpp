#include "session_log.h"

Q_LOGGING_CATEGORY(sessionLog, "kestrovale.session")
