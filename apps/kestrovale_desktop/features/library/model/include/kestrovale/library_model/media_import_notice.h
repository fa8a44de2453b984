#pragma once

#include "kestrovale/media_library/local_media_library.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale::l10n {
class AppLocalizations;
}

namespace kestrovale {

/// The user's text of one media import: none for `ok` and `alreadyHere`,
/// "That file type isn’t supported." and "Couldn't open that file." for
/// the two refusals.
std::optional<QString> mediaImportMessage(const l10n::AppLocalizations &texts, MediaImportResult result);

/// The one error notice of an import of `paths`, one line per refused
/// file in their order, each after the file's name (the part after the
/// last "/" or "\") and ": " when more than one file was chosen; none when
/// every file came in or was already there.
std::optional<QString> mediaImportNotice(const l10n::AppLocalizations &texts, const QStringList &paths,
                                         const QList<MediaImportResult> &results);

/// The open dialog's one filter group, "media", with the video and then
/// the audio extensions: "media (*.mp4 *.mov … *.aiff)".
QString mediaImportFilter();

} // namespace kestrovale
