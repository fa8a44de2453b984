#pragma once

class QWidget;

namespace kestrovale {

/// Lets accessibility see `widget` as a slider whose value reads as its
/// "accessibleValue" property.
void announceAsSlider(QWidget *widget);

} // namespace kestrovale
