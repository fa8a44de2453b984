#pragma once

#include "kestrovale/data/script_repository.h"

#include <QString>

#include <QCoroTask>

#include <memory>

namespace kestrovale {

/// Turns a text the AI wrote and the user kept into a new script of
/// `repository`: in the language detected in the text (cut where a script
/// cuts it), `interfaceLanguage` when none can be told, holding the text.
/// Completes with the saved script, or the repository's error; a script
/// created but not saved is deleted again, so that a failure leaves no
/// blank text behind.
QCoro::Task<RepositoryResult<Script>> createWrittenScript(QString interfaceLanguage,
                                                          std::shared_ptr<ScriptRepository> repository,
                                                          QString text);

} // namespace kestrovale
