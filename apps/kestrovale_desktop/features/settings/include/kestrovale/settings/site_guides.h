#pragma once

#include "kestrovale/desktop_engine/app_engine.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kestrovale {

/// The product's web site.
inline constexpr QStringView kProductSiteAddress = u"https://kestrovale.app";

/// The guides page; with a language its "lang" parameter says which.
QUrl siteGuidesUri(const std::optional<QString> &language = std::nullopt);
/// The language the user chose for the interface, in its current code;
/// none while the system's languages are followed, so the site picks.
std::optional<QString> siteGuidesLanguage(const PreferenceStore &preferences);
/// Opens the guides in the user's browser; a launcher that is missing or
/// refuses changes nothing.
void openSiteGuides(AppEngine &engine);

} // namespace kestrovale
