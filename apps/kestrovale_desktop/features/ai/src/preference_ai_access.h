#pragma once

#include "kestrovale/ai/ai_preferences.h"
#include "kestrovale/engine/preference_store.h"

namespace kestrovale {

/// The consents and choices over the engine's preference store: a value is
/// readable at once, its write to disk is not awaited.
AiPreferences preferenceAiAccess(PreferenceStore preferences);

} // namespace kestrovale
