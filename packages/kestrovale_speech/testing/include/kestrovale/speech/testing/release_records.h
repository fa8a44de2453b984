#pragma once

#include "kestrovale/speech/speech_model_spec.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrovale::testing {

/// The speech pack store's own reader and writer of ".release.json", the
/// record beside a release's files, for fuzzing them from outside the
/// package: `readReleaseRecord` gives the release of a record of `version`
/// (its files without addresses) or none; `writeReleaseRecord` gives the
/// bytes the store writes for `release` of `pack`.
std::optional<ModelRelease> readReleaseRecord(const QString &text, const QString &version);
QByteArray writeReleaseRecord(const SpeechModelSpec &pack, const ModelRelease &release);

} // namespace kestrovale::testing
