#pragma once

#include "catalog_source.h"

#include <map>
#include <string>

namespace kestrovale::l10n::generator {

/// The generated sources by their path relative to the output folder: the catalog
/// header, the lookup, one source per locale, and the list of English fallbacks.
std::map<std::string, std::string> emitCatalog(const Catalog &catalog);

} // namespace kestrovale::l10n::generator
