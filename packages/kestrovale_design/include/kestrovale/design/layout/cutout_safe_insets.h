#pragma once

#include <QMarginsF>

class QWidget;

namespace kestrovale {

/// The display's safe-area insets around `widget`: where a cutout or a curved edge
/// hides content. Desktop displays have none, so this is zero here.
QMarginsF safeAreaInsets(const QWidget *widget);

/// `insets` with left and right raised to at least the safe area's; top and
/// bottom unchanged.
QMarginsF clearOfCutout(const QMarginsF &insets, const QMarginsF &safeArea);

} // namespace kestrovale
