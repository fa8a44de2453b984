/*
 * Turns a fetched Notion page into a local script and decides whether the stored copy needs
 * replacing. The page is built into a full script first, then takes over the copy's format choice,
 * and only then is compared with it. The shared mirroring logic comes from the
 * MirroredScriptRepository template, which is instantiated here for this source.
 */
#include "kestrovale/data/syncing_script_repository.h"

#include "mirrored_script_repository_impl.h"

#include "kestrovale/domain/language_detection.h"

namespace kestrovale {

// Returns the script to store, or nullopt when the existing copy can stay. A null copy means the
// page has none yet, so the new script is returned without a comparison.
std::optional<Script> NotionMirrorSource::changedCopy(const QString &scriptId, const NotionPageContent &page,
                                                      const Script *copy, const QString &fallbackLanguage)
{
    // The substitute title is settled first because it is used for the script and for language
    // detection, and is later compared with the copy's title.
    const QString title = mirror::titleOrUntitled(page.title);
    // The id sets the cover colour, so a changed title or text doesn't alter it. The language is
    // detected from title and text together, which gives a very short page a little more to go on.
    const Script built(ScriptFields{.id = scriptId,
                                    .title = title,
                                    .source = ScriptSource::notion,
                                    .languageCode = detectLanguageCode(title + u' ' + page.text,
                                                                       fallbackLanguage),
                                    .text = page.text,
                                    .updatedAt = page.lastEditedTime,
                                    .coverColor = mirror::coverColorFor(scriptId),
                                    .pinned = false,
                                    .hasUnsupportedContent = page.hasUnsupportedContent});
    Script script = built.withFormattedText(page.text, page.format);
    if (!copy)
        return script;
    // Must come before the comparison, which includes the format. Otherwise a copy whose format
    // was chosen differently from the page's could look changed on every pass.
    script = script.withFormatChoiceFrom(*copy);
    // A page whose only change is one the copy cannot show (a new image)
    // keeps its copy, update time and mark included.
    if (copy->title() == script.title() && copy->text() == script.text() && copy->format() == script.format())
        return std::nullopt;
    return script;
}

// Emits the template's members for this source in this translation unit, where the implementation
// header is included. Users of the class can then link against them without seeing that header.
template class MirroredScriptRepository<NotionMirrorSource>;

} // namespace kestrovale
