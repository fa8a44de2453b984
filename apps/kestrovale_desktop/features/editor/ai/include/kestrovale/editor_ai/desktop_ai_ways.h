#pragma once

#include "kestrovale/editor_ai/editor_ai_ways.h"

#include <memory>

class QWidget;

namespace kestrovale {

class DesktopAi;

/// The editor's AI over the desktop AI: its router's engines, the passage
/// tool dialog over `context`'s window (none once `context` is gone) and
/// the on-device engine's titles. Null for a null `ai` (AI off).
std::shared_ptr<EditorAiWays> desktopAiWays(std::shared_ptr<DesktopAi> ai, QWidget *context);

} // namespace kestrovale
