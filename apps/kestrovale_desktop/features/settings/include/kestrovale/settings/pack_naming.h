#pragma once

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/speech/speech_model_spec.h"

#include <QList>
#include <QString>

namespace kestrovale {

/// The short option name of a speech pack wherever a pack is named ("Studio ·
/// fast", "Dedicated · precise", ...). Whether a pack is the only one of its
/// languages is judged against `catalog`, the built-in recognisers when not
/// given.
QString packOptionName(const l10n::AppLocalizations &catalog, const SpeechModelSpec &pack);
QString packOptionName(const l10n::AppLocalizations &catalog, const SpeechModelSpec &pack,
                       const QList<SpeechModelSpec> &recognisers);

/// The one-line descriptor under a pack's name, chosen by its id.
QString packDescriptor(const l10n::AppLocalizations &catalog, const SpeechModelSpec &pack);

} // namespace kestrovale
