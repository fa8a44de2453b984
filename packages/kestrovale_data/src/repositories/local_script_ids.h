#pragma once

#include <QString>

namespace kestrovale {

/// The id of a new local script: "s" and microseconds since the epoch in
/// base 36. Ids rise strictly within the process, so two scripts created in
/// the same microsecond, or after the clock stepped back, never share one.
QString newLocalScriptId(qint64 clockMicroseconds);

/// A local id after `taken` (whose file already exists), still rising.
QString localScriptIdAfter(const QString &taken);

} // namespace kestrovale
