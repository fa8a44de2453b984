#pragma once

#include "kestrovale/desktop_engine/app_engine.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kestrovale {

/// The guides page of the product's web site; with a language its "lang"
/// parameter says which. Empty when the build names no web site.
QUrl siteGuidesUri(const std::optional<QString> &language = std::nullopt);
/// The language the user chose for the interface, in its current code;
/// none while the system's languages are followed, so the site picks.
std::optional<QString> siteGuidesLanguage(const PreferenceStore &preferences);
/// Opens the guides in the user's browser; a launcher that is missing or
/// refuses, or a build without a web site, changes nothing.
void openSiteGuides(AppEngine &engine);

} // namespace kestrovale
