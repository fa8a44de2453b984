#pragma once

#include "kestrovale/speech/speech_model_spec.h"

#include <QString>

namespace kestrovale {
class SpeechModelStore;
}

namespace kestrovale::testing {

/// The release of the synthetic windowed CTC pack that the build writes
/// into `folder` (it hears every word as "kestrel"): its files with their
/// sizes and SHA-256 digests, as a verified catalog would list them.
ModelRelease syntheticRelease(const QString &folder, const QString &version = QStringLiteral("2025-01-01"));

/// Copies the synthetic pack's files into the store's folder of `pack` and
/// marks its first release installed; false when a file could not be written.
bool installSyntheticPack(SpeechModelStore &store, const SpeechModelSpec &pack, const QString &folder);

} // namespace kestrovale::testing
