#pragma once

#include "kestrovale/devices/show_words.h"
#include "kestrovale/l10n/app_localizations.h"

#include <functional>

namespace kestrovale {

/// Every text of a show's rows.
struct ShowWordTables {
    StationWords station;
    LocalScreenWords screens;
    VoiceSourceWords voice;
    VersionWords version;
    FormWords form;
};

/// The show's texts from the message catalog. `catalog` is asked at every
/// word, so that the texts follow a change of the window's language.
ShowWordTables showWordsOf(std::function<const l10n::AppLocalizations &()> catalog);

} // namespace kestrovale
