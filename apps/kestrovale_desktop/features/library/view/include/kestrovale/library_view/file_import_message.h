#pragma once

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/files/file_models.h"
#include "kestrovale/library_model/file_import.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// The user's message for an import's result; none for `ok`. A failed read
/// says the same as an empty file: no text could be read.
std::optional<QString> fileImportMessage(const l10n::AppLocalizations &texts, FileImportResult result);

/// The user's message for a file that could not be linked; a failed read
/// says the same as an empty file.
QString fileLinkMessage(const l10n::AppLocalizations &texts, FileLinkResult result);

/// The one notice after a drop: a line per file that did not import, each
/// beginning with the file name and ": " when more than one file came; none
/// when every file imported.
std::optional<QString> fileImportNotice(const l10n::AppLocalizations &texts,
                                        const QList<FileImportOutcome> &outcomes);

} // namespace kestrovale
