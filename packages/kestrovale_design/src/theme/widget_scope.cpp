#include "kestrovale/design/theme/widget_scope.h"

namespace kestrovale {

void repaintSubtree(QWidget *root)
{
    if (!root)
        return;
    root->update();
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->update();
}

} // namespace kestrovale
