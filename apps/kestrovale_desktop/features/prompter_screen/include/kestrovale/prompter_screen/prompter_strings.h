#pragma once

#include "kestrovale/prompter/prompter_strings.h"

namespace kestrovale {

namespace l10n {
class AppLocalizations;
}

/// The texts of the prompter controls in the catalog's language.
PrompterStrings prompterStringsOf(const l10n::AppLocalizations &catalog);

} // namespace kestrovale
