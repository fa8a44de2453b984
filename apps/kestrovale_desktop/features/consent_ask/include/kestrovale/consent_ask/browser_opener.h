#pragma once

#include <QUrl>

#include <functional>

class QWidget;

namespace kestrovale {

/// Opens pages in the user's browser through the launcher of the engine of
/// `context`, while that engine lives; none without an engine or a
/// launcher, so that no link is offered that would go nowhere.
std::function<void(const QUrl &page)> browserOpener(QWidget *context);

} // namespace kestrovale
