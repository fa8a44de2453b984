/*
 * Turns a fetched Google document into the script its mirror should store, or returns nothing when
 * the stored copy already matches. The instantiation at the end compiles the shared mirroring
 * template for this source.
 */
#include "kestrovale/data/google_docs_sync_repository.h"

#include "mirrored_script_repository_impl.h"

#include "kestrovale/domain/language_detection.h"

namespace kestrovale {

std::optional<Script> GoogleDocsMirrorSource::changedCopy(const QString &scriptId,
                                                          const GoogleDocContent &document,
                                                          const Script *copy, const QString &fallbackLanguage)
{
    // Normalised before the comparison because the stored copy holds the normalised form; with the
    // raw title, an untitled document would look changed each time.
    const QString title = mirror::titleOrUntitled(document.title);
    // Compared before anything is built: an unchanged document costs
    // neither language detection nor a write.
    if (copy && copy->title() == title && copy->text() == Script::clampText(document.text))
        return std::nullopt;
    Script script(ScriptFields{.id = scriptId,
                               .title = title,
                               .source = ScriptSource::googleDocs,
                               .languageCode = detectLanguageCode(title + u' ' + document.text,
                                                                  fallbackLanguage),
                               .text = Script::clampText(document.text),
                               .updatedAt = document.modifiedTime,
                               .coverColor = mirror::coverColorFor(scriptId),
                               .pinned = false,
                               .hasUnsupportedContent = false});
    // Both sides need a format before the new one is adjusted to the copy's; otherwise the script
    // stays as built.
    if (copy && copy->format() && script.format())
        script = script.copyWith(
            {.format = Replace<ScriptFormat>::with(script.format()->notesLike(copy->format()))});
    return script;
}

template class MirroredScriptRepository<GoogleDocsMirrorSource>;

} // namespace kestrovale
