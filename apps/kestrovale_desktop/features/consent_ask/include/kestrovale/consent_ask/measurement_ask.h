#pragma once

#include <QUrl>

#include <optional>

namespace kestrovale {

/// The maker's page on what usage measurement measures: the site's
/// "/privacy" with the fragment "usage-data"; none when the build names no
/// site.
std::optional<QUrl> measurementPolicyUri();

} // namespace kestrovale
