#pragma once

#include <QString>

#include <optional>

namespace kestrovale {

/// The HTTP status of a refused WebSocket upgrade. Qt's client tells it
/// only inside its error text ("... Unhandled http status code: 404 (Not
/// Found)."), so this is the one place that reads it: three digits from
/// 100 to 599 right after that phrase, standing alone. None for any other
/// text.
std::optional<int> relayHttpStatus(const QString &socketErrorText);

} // namespace kestrovale
