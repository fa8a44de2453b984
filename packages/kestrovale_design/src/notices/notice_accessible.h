#pragma once

namespace kestrovale {

/// Makes screen readers see a notice capsule as an alert offering a dismiss
/// action (its close button's word). Installed once, by the first capsule.
void installNoticeAccessibility();

} // namespace kestrovale
