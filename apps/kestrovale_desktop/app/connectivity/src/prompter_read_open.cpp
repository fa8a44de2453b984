/*
 * Tells the hub whether a prompter read is in progress, looking up the current read afresh at each
 * call.
 */
#include "kestrovale/desktop_connectivity/prompter_read_open.h"

#include "kestrovale/desktop_engine/engine_scope.h"
#include "kestrovale/read/prompter_session.h"

namespace kestrovale {

std::function<bool()> prompterReadOpen(const EngineScope &scope)
{
    return [&scope] {
        // The cast gives null both when there is no read and when the read is of another type.
        const auto *read = qobject_cast<const PrompterSession *>(scope.currentRead());
        return read && !read->ended();
    };
}

} // namespace kestrovale
