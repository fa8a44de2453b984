#pragma once

#include "kestrovale/speech/speech_model_spec.h"

#include <QByteArray>

#include <optional>

namespace kestrovale::speech_detail {

/// ".release.json": the record of the release whose files share its folder,
/// enough to load that release when the catalog no longer lists it.
QByteArray encodeReleaseRecord(const SpeechModelSpec &pack, const ModelRelease &release);

/// The release of a record, checked field by field; none for anything that
/// is not a record of `version`. The files come without addresses.
std::optional<ModelRelease> decodeReleaseRecord(const QString &text, const QString &version);

} // namespace kestrovale::speech_detail
