#include "show_model_state.h"

namespace kestrovale {

void DesktopShowModel::toggle(const QString &id)
{
    Q_UNUSED(id);
}

void DesktopShowModel::showAgain(const QString &id)
{
    Q_UNUSED(id);
}

} // namespace kestrovale
