#pragma once

#include <QString>
#include <QtGlobal>

namespace kestrovale {

/// "proj-", the microseconds since the epoch in base 36, then `random`
/// (0..65534) in base 36: digits and lower-case letters, no leading zeros,
/// no separator. Nothing checks an id for uniqueness: two projects made in
/// one microsecond differ by the random piece alone.
QString newProjectId(qint64 microsecondsSinceEpoch, quint32 random);

/// A uniform draw from 0 to 65534.
quint32 randomProjectIdPiece();

} // namespace kestrovale
