#pragma once

#include "catalog_source.h"

#include <map>
#include <string>

namespace kestrovale::l10n::generator {

/// The generated sources by their path relative to the output folder: the catalog
/// header, the lookup, one source per locale, and the list of English fallbacks.
/// A `nestedNamespace` puts the catalog in kestrovale::l10n::<name>, its header
/// in kestrovale/l10n/<name>/ (for catalogs built by tests).
std::map<std::string, std::string> emitCatalog(const Catalog &catalog,
                                               const std::string &nestedNamespace = {});

} // namespace kestrovale::l10n::generator
