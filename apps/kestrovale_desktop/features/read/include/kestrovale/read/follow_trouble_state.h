#pragma once

#include "kestrovale/voice_trouble/voice_trouble.h"

namespace kestrovale {

class PrompterFollowController;

/// What the notices read of a follow controller.
FollowTroubleState followTroubleStateOf(const PrompterFollowController &controller);

} // namespace kestrovale
