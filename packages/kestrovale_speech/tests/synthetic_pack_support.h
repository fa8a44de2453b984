#pragma once

#include "kestrovale/speech/recognizer_backend.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace kestrovale::testing {

/// The synthetic windowed CTC pack made at build time: its one word is "kestrel".
inline QString syntheticPackFolder()
{
    return QStringLiteral(KESTROVALE_SYNTHETIC_PACK);
}

inline ToneLoad syntheticPackLoad(const QString &folder = syntheticPackFolder(), bool trusted = true)
{
    return {.family = QStringLiteral("nemoOfflineCtc"),
            .tokens = folder + QStringLiteral("/tokens.txt"),
            .model = folder + QStringLiteral("/model.onnx"),
            .trusted = trusted};
}

/// A reading session as the capture delivers it: 48 kHz stereo 16-bit,
/// `silenceBefore` seconds of silence, a noise burst of `burst` seconds at
/// amplitude 0.3 (none when 0), then `silenceAfter` seconds of silence.
std::vector<QByteArray> stereoSession48k(double silenceBefore, double burst, double silenceAfter,
                                         int chunkMs = 10);

} // namespace kestrovale::testing
