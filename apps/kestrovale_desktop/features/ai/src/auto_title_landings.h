#pragma once

#include "kestrovale/desktop_ai/auto_titles.h"

#include <optional>

namespace kestrovale {

/// The landing an open editor registered for the script, if any.
std::optional<AutoTitles::Landing> autoTitleLandingFor(const QString &scriptId);

} // namespace kestrovale
