#pragma once

#include "kestrovale/gdocs/google_docs_script_gateway.h"
#include "kestrovale/library/pinned_ids_store.h"
#include "kestrovale/library/source_picker_model.h"
#include "kestrovale/notion/notion_script_gateway.h"

#include <functional>
#include <memory>

namespace kestrovale {

class DesktopScriptSources;

/// The Notion picker's search (each page's id and title) and pins. A failed
/// search gives the connection's short message, never the answer's body.
SourcePickerSource notionPickerSource(std::shared_ptr<NotionScriptGateway> gateway,
                                      std::shared_ptr<PinnedIdsStore> pinned,
                                      std::function<QCoro::Task<>()> sync);
/// The same for Google Docs: each document's id and name.
SourcePickerSource gdocsPickerSource(std::shared_ptr<GoogleDocsScriptGateway> gateway,
                                     std::shared_ptr<PinnedIdsStore> pinned,
                                     std::function<QCoro::Task<>()> sync);

/// Over the hub's gateway and pins, syncing through the hub after "Done".
/// The hub outlives every picker.
SourcePickerSource notionPickerSource(DesktopScriptSources &hub);
SourcePickerSource gdocsPickerSource(DesktopScriptSources &hub);

} // namespace kestrovale
