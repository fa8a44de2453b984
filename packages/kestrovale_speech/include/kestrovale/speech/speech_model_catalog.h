#pragma once

#include "kestrovale/speech/speech_model_spec.h"

namespace kestrovale {

/// The packs compiled into the program.
namespace SpeechModelCatalog {

/// The ten recognisers, in their fixed order.
const QList<SpeechModelSpec> &builtInRecognisers();
/// The recognisers followed by "tessmere": what the desktop's manager holds.
const QList<SpeechModelSpec> &desktopCatalog();
/// The on-device language model's file, in neither list above.
const SpeechModelSpec &languageModelEntry();

/// The first light recogniser of the built-in list for the tag's base language.
std::optional<SpeechModelSpec> lightFor(const QString &languageTag);
std::optional<SpeechModelSpec> lightFor(const QString &languageTag,
                                        const QList<SpeechModelSpec> &recognisers);

/// The computer has at most 4 logical processors (`deviceProcessors`).
bool lightHardware();
/// The same rule for a given processor count, for callers that inject one.
bool lightHardware(int processorCount);
/// The logical processor count, read once for the life of the process.
int deviceProcessors();

/// A digest or address that still stands for a release not pinned yet. A
/// file that carries one is never requested, and no computed digest ever
/// equals it.
bool isPlaceholderDigest(const QString &sha256);
bool isPlaceholderAddress(const QString &url);

} // namespace SpeechModelCatalog

} // namespace kestrovale
