#pragma once

#include <QByteArray>
#include <QString>

namespace kestrovale::notion_http {

/// The `code` of a JSON error answer ("unauthorized", "rate_limited"), cut
/// short; empty when there is none. A body is
/// never shown whole: it can echo what was sent.
QString shortReason(const QByteArray &body);

} // namespace kestrovale::notion_http
