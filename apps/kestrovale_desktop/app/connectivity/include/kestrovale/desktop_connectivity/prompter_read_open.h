#pragma once

#include <functional>

namespace kestrovale {

class EngineScope;

/// The hub's "a read is open" hook: the process's current read is a
/// prompter read that has not ended. The scope must outlive the hook.
std::function<bool()> prompterReadOpen(const EngineScope &scope);

} // namespace kestrovale
