#pragma once

#include "kestrovale/speech/speech_model_spec.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// The short, stable name of the recogniser in use, as usage events and
/// fault reports carry it instead of a pack id.
enum class AsrEngine {
    deviceBuiltIn,
    nemotron,
    nemotronMax,
    tOne,
    gigaAm,
    georgian,
    gigaAmMultilingual,
    gigaAmMultilingualLarge,
    basque,
    catalan,
    turkishLight,
    none,
    other,
};

/// The name sent in reports: "std", "nemotron", "nemotron-max", ...
QString asrEngineName(AsrEngine engine);
/// The member whose report name is exactly `name`; `other` when none is.
AsrEngine asrEngineFromCatalogId(const QString &name);
/// The member of a pack, by its id; `other` for a pack of no known engine.
AsrEngine asrEngineOfSpec(const SpeechModelSpec &spec);
/// The member for a report name, a pack id of the built-in recognisers or
/// "system"; `other` for anything else, and for none.
AsrEngine asrEngineFor(const std::optional<QString> &id);

/// The platform's own speech recogniser. The desktop builds no engine on it;
/// only its permission is asked.
namespace StandardSpeechEngine {
/// Whether the platform permits speech recognition. Linux has no system
/// recogniser to withhold it, so the answer is yes.
QCoro::Task<bool> granted();
} // namespace StandardSpeechEngine

} // namespace kestrovale
