/*
 * Lets one owner at a time offer a dictation callback. A later hold by another owner replaces the
 * first, whose release then does nothing, so a late release cannot clear the new owner's callback.
 */
#include "kestrovale/editor_model/editor_dictation_door.h"

namespace kestrovale {

void EditorDictationDoor::hold(const QObject *owner, Dictate dictate)
{
    if (!owner || heldBy(owner))
        return;
    m_owner = owner;
    m_dictate = std::move(dictate);
    Q_EMIT changed();
}

void EditorDictationDoor::release(const QObject *owner)
{
    if (!owner || !heldBy(owner))
        return;
    m_owner.clear();
    m_dictate = nullptr;
    Q_EMIT changed();
}

bool EditorDictationDoor::heldBy(const QObject *owner) const
{
    return owner && m_owner.data() == owner;
}

bool EditorDictationDoor::offered() const
{
    // An owner that went without releasing offers nothing any more.
    return m_owner && m_dictate;
}

void EditorDictationDoor::dictate() const
{
    if (offered())
        m_dictate();
}

} // namespace kestrovale
