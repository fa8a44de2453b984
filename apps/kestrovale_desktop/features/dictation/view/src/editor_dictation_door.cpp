/*
 * Finds the engine's `EditorDictationDoor` among its services, or makes and registers one when
 * there is none, so that later callers share it.
 */
#include "kestrovale/dictation_view/editor_dictation_door.h"

#include "kestrovale/desktop_engine/app_engine.h"

namespace kestrovale {

EditorDictationDoor &editorDictationDoor(AppEngine &engine)
{
    ServiceLocator &services = engine.services();
    if (const auto found = services.find<EditorDictationDoor>())
        return *found;
    auto made = std::make_shared<EditorDictationDoor>();
    services.add(made);
    return *made;
}

} // namespace kestrovale
