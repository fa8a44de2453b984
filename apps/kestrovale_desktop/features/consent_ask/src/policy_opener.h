#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace kestrovale {

/// The section `fragment` of the maker's privacy page (the site's
/// "/privacy"); none when the build names no site.
std::optional<QUrl> privacyPageSection(const QString &fragment);

/// Opens `page` in the user's browser through the launcher of the engine of
/// `context`; none when there is no page or no launcher, so that a card
/// offers no link that would go nowhere.
std::function<void()> policyOpener(QWidget *context, std::optional<QUrl> page);

} // namespace kestrovale
