#pragma once

#include "kestrovale/data/script_repository.h"
#include "kestrovale/editor/editor_view.h"
#include "kestrovale/editor_model/script_saver.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

class AppEngine;

namespace editor_host {

/// Saves a draft through the repository the shown text lives in.
QCoro::Task<SaveOutcome> storeIn(std::shared_ptr<ScriptRepository> repository, Script draft);

/// Dictation into the texts of `repository`, or none without the app's
/// dictation set-up. A mirror of an outside document takes no device's pen.
std::optional<EditorDictation> dictationOf(AppEngine &engine, std::shared_ptr<ScriptRepository> repository);

} // namespace editor_host
} // namespace kestrovale
