#pragma once

#include <QByteArray>
#include <QString>

namespace kestrovale::gdocs_http {

/// The `error` code of a JSON error answer ("invalid_grant",
/// "rateLimitExceeded"), cut short; empty when there is none. A body is
/// never shown whole: it can echo what was sent.
QString shortReason(const QByteArray &body);

} // namespace kestrovale::gdocs_http
