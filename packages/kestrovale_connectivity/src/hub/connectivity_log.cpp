/*
 * Defines the logging category that the hub's diagnostic lines use.
 */
#include "connectivity_log.h"

Q_LOGGING_CATEGORY(connectivityLog, "kestrovale.connectivity")
