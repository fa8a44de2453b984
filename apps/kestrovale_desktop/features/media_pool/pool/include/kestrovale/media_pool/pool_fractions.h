#pragma once

#include <QtGlobal>

namespace kestrovale {

/// How far a transfer is: received over total, 0 for an empty total,
/// clamped to 0..1 so that a sender that sends more than it announced (or
/// a negative count) never shows past the ends.
double transferFraction(qint64 received, qint64 total);

/// The filmstrip frame under a pointer at `fraction` of the strip's
/// width: the nearest of `frameCount` frames spread over 0..1, halves away
/// from zero; -1 without frames.
int nearestFilmstripFrame(int frameCount, double fraction);

} // namespace kestrovale
