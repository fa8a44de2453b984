#include "kestrovale/dictation_view/editor_dictation_door.h"

#include "kestrovale/desktop_engine/app_engine.h"

namespace kestrovale {

void EditorDictationDoor::setSetup(std::optional<DictationSetup> setup)
{
    const bool wasOpen = m_setup.has_value();
    m_setup = std::move(setup);
    // A setup is made once and only read; a new one is a change even when
    // the door stays open.
    if (wasOpen || m_setup)
        Q_EMIT changed();
}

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
