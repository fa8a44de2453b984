#include "kestrovale/design/layout/cutout_safe_insets.h"

#include <algorithm>

namespace kestrovale {

QMarginsF safeAreaInsets(const QWidget *)
{
    return {};
}

QMarginsF clearOfCutout(const QMarginsF &insets, const QMarginsF &safeArea)
{
    return {std::max(insets.left(), safeArea.left()), insets.top(),
            std::max(insets.right(), safeArea.right()), insets.bottom()};
}

} // namespace kestrovale
