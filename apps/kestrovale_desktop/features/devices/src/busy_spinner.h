#pragma once

// Public: the send and receive sheet draws them too.
#include "kestrovale/devices/busy_spinner.h"
