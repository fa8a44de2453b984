#include "kestrovale/root/process_engine_scope.h"

namespace kestrovale {

std::shared_ptr<EngineScope> processEngineScope()
{
    // Seen, not held: a strong static would keep the scope, and the speech
    // host with its workers, past the application's end.
    static std::weak_ptr<EngineScope> shared;
    if (std::shared_ptr<EngineScope> held = shared.lock())
        return held;
    auto made = std::make_shared<EngineScope>();
    shared = made;
    return made;
}

} // namespace kestrovale
