#include "kestrovale/shell/show_list_door.h"

namespace kestrovale {

ShowListDoor::Binding ShowListDoor::bind(Opener opener)
{
    m_opener = std::move(opener);
    return ++m_binding;
}

void ShowListDoor::unbind(Binding binding)
{
    if (binding == m_binding)
        m_opener = nullptr;
}

bool ShowListDoor::open(const Script &script) const
{
    if (!m_opener)
        return false;
    // A copy: the opener may bind another in its course.
    const Opener opener = m_opener;
    opener(script);
    return true;
}

} // namespace kestrovale
