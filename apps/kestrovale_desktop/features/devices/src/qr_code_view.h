#pragma once

// Public: the send and receive sheet draws them too.
#include "kestrovale/devices/qr_code_view.h"
