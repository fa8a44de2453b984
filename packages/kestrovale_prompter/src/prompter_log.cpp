#include "prompter_log.h"

Q_LOGGING_CATEGORY(prompterLog, "kestrovale.prompter")
