/*
 * Turns the results of importing or linking files into messages for the user, with
 * fileImportNotice() gathering those of several files into one text.
 */
#include "kestrovale/library_view/file_import_message.h"

#include <QStringList>

namespace kestrovale {

std::optional<QString> fileImportMessage(const l10n::AppLocalizations &texts, FileImportResult result)
{
    switch (result) {
    case FileImportResult::ok:
        return std::nullopt;
    case FileImportResult::unsupported:
        return texts.sourceFileUnsupported();
    case FileImportResult::tooLarge:
        return texts.fileTooLarge();
    case FileImportResult::empty:
    case FileImportResult::failed:
        return texts.sourceFileEmpty();
    }
    // A value that matches no case gives no message, just as success does.
    return std::nullopt;
}

// Every result but `unsupported` gives the empty-file text; there is no empty answer as in
// fileImportMessage().
QString fileLinkMessage(const l10n::AppLocalizations &texts, FileLinkResult result)
{
    return result == FileLinkResult::unsupported ? texts.sourceFileUnsupported() : texts.sourceFileEmpty();
}

std::optional<QString> fileImportNotice(const l10n::AppLocalizations &texts,
                                        const QList<FileImportOutcome> &outcomes)
{
    QStringList lines;
    for (const FileImportOutcome &outcome : outcomes) {
        const std::optional<QString> message = fileImportMessage(texts, outcome.result);
        if (!message)
            continue;
        // Counts all outcomes, not only the failed ones: one failure among two files is still
        // shown with its file name.
        lines.append(outcomes.size() > 1 ? outcome.fileName + u": " + *message : *message);
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(u'\n');
}

} // namespace kestrovale
