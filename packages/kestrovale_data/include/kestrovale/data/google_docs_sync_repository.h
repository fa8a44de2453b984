#pragma once

#include "kestrovale/data/mirrored_script_repository.h"
#include "kestrovale/gdocs/gdocs_error.h"
#include "kestrovale/gdocs/google_docs_script_gateway.h"

namespace kestrovale {

/// Google Drive as a mirrored source: every pinned Google document as a
/// read-only script "gdoc_" and its id, in step with Drive.
struct GoogleDocsMirrorSource {
    using Gateway = GoogleDocsScriptGateway;
    using Error = GdocsError;
    static constexpr QStringView scriptIdPrefix = u"gdoc_";
    static constexpr ScriptSource scriptSource = ScriptSource::googleDocs;

    /// The document's script, or none while the copy has its title and text.
    static std::optional<Script> changedCopy(const QString &scriptId, const GoogleDocContent &document,
                                             const Script *copy, const QString &fallbackLanguage);
};

extern template class MirroredScriptRepository<GoogleDocsMirrorSource>;
using GoogleDocsSyncRepository = MirroredScriptRepository<GoogleDocsMirrorSource>;
using GoogleDocsSyncInputs = GoogleDocsSyncRepository::Inputs;

} // namespace kestrovale
