/*
 * Holds one operator door at a time; only the latest binding's number can clear it.
 */
#include "kestrovale/shell/operator_door.h"

namespace kestrovale {

OperatorDoorSlot::Binding OperatorDoorSlot::bind(OperatorDoor *door)
{
    m_door = door;
    return ++m_binding;
}

void OperatorDoorSlot::unbind(Binding binding)
{
    if (binding == m_binding)
        m_door.clear();
}

} // namespace kestrovale
