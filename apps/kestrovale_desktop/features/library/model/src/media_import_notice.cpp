/*
 * Turns the results of a media import into one text for the user and builds the filter for
 * choosing files. mediaImportNotice asks mediaImportMessage about each result and joins what comes
 * back, one line per failure, so an import without failures gives no notice at all. Results are
 * matched to paths by index.
 */
#include "kestrovale/library_model/media_import_notice.h"

#include "kestrovale/l10n/app_localizations.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<QString> mediaImportMessage(const l10n::AppLocalizations &texts, MediaImportResult result)
{
    switch (result) {
    case MediaImportResult::ok:
    case MediaImportResult::alreadyHere:
        return std::nullopt;
    case MediaImportResult::unsupported:
        return texts.sourceFileUnsupported();
    case MediaImportResult::failed:
        return texts.editorImportFailed();
    }
    return std::nullopt;
}

namespace {

/// Paths from a Windows share or typed by hand may use either separator.
QString fileNameOf(const QString &path)
{
    // lastIndexOf gives -1 when a separator is absent, so a bare name has a cut of -1 and is kept
    // whole from position 0.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

} // namespace

std::optional<QString> mediaImportNotice(const l10n::AppLocalizations &texts, const QStringList &paths,
                                         const QList<MediaImportResult> &results)
{
    // A single path needs no name before its message; with two or more, the name tells which file
    // failed.
    const bool named = paths.size() > 1;
    QStringList lines;
    for (qsizetype i = 0; i < results.size(); ++i) {
        const auto message = mediaImportMessage(texts, results[i]);
        if (!message)
            continue;
        // Guards paths[i] when there are more results than paths; such a result still gets its
        // message, without a name.
        const bool hasPath = i < paths.size();
        lines.append(named && hasPath ? fileNameOf(paths[i]) + u": "_s + *message : *message);
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(u'\n');
}

QString mediaImportFilter()
{
    static const QStringList extensions = {u"mp4"_s,  u"mov"_s, u"m4v"_s, u"mkv"_s, u"webm"_s,
                                           u"avi"_s,  u"m4a"_s, u"mp3"_s, u"wav"_s, u"aac"_s,
                                           u"flac"_s, u"ogg"_s, u"caf"_s, u"aiff"_s};
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns.append(u"*."_s + extension);
    return u"media ("_s + patterns.join(u' ') + u')';
}

} // namespace kestrovale
