#pragma once

#include <QLoggingCategory>

// The hub's diagnostic lines: never an invite, a PIN or a token.
Q_DECLARE_LOGGING_CATEGORY(connectivityLog)
