#pragma once

#include "kestrovale/data/mirrored_script_repository.h"
#include "kestrovale/notion/notion_error.h"
#include "kestrovale/notion/notion_script_gateway.h"

namespace kestrovale {

/// Notion as a mirrored source: every pinned Notion page as a read-only,
/// formatted script "notion_" and its id, in step with Notion.
struct NotionMirrorSource {
    using Gateway = NotionScriptGateway;
    using Error = NotionError;
    static constexpr QStringView scriptIdPrefix = u"notion_";
    static constexpr ScriptSource scriptSource = ScriptSource::notion;

    /// The page's script, or none while the copy shows all of it that a
    /// copy can show.
    static std::optional<Script> changedCopy(const QString &scriptId, const NotionPageContent &page,
                                             const Script *copy, const QString &fallbackLanguage);
};

extern template class MirroredScriptRepository<NotionMirrorSource>;
using SyncingScriptRepository = MirroredScriptRepository<NotionMirrorSource>;
using SyncingScriptInputs = SyncingScriptRepository::Inputs;

} // namespace kestrovale
