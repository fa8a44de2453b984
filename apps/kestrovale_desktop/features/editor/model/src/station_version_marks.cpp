/*
 * Gives each block with text one mark summing up the languages chosen on the ticked device rows.
 * shownLanguages gathers those languages, then blockMark folds their marks for a block: missing
 * outranks stale, and stale outranks none. With no script, blocks or languages the list is empty.
 */
#include "kestrovale/editor_model/station_version_marks.h"

#include "kestrovale/domain/script_versions.h"

#include <QStringList>

namespace kestrovale {

namespace {

// In the order the rows give them, each once: the first language decides
// nothing alone, but a stable order keeps the walk repeatable.
QStringList shownLanguages(const Script &script, const QList<DeviceRow> &showRows)
{
    QStringList languages;
    for (const DeviceRow &row : showRows) {
        if (!row.ticked || !row.version || !row.version->chosen)
            continue;
        const QString &language = *row.version->chosen;
        if (language.isEmpty() || languages.contains(language))
            continue;
        // A language the script has no version for is dropped, so it cannot mark any block.
        if (ScriptVersions::versionOf(script, language))
            languages.append(language);
    }
    return languages;
}

VersionMark::Kind blockMark(const Script &script, const QStringList &languages, const QString &blockId)
{
    bool stale = false;
    for (const QString &language : languages) {
        const VersionMark::Kind mark = VersionMark::of(script, language, blockId);
        // Nothing outranks missing, so the walk can stop; a stale mark has to wait, since a later
        // language may be missing.
        if (mark == VersionMark::missing)
            return VersionMark::missing;
        stale = stale || mark == VersionMark::stale;
    }
    return stale ? VersionMark::stale : VersionMark::none;
}

} // namespace

QList<VersionMark::Kind> stationVersionMarks(const std::optional<Script> &script,
                                             const QList<DeviceRow> &showRows)
{
    if (!script || !ScriptVersions::hasBlocks(*script))
        return {};
    const QStringList languages = shownLanguages(*script, showRows);
    if (languages.isEmpty())
        return {};
    QList<VersionMark::Kind> marks;
    for (const ScriptBlock &block : ScriptVersions::blocks(*script)) {
        // Blank blocks get no entry, so positions in the result count blocks with text, by the
        // same trimmed test as stationBlocksOf.
        if (block.paragraph.text.trimmed().isEmpty())
            continue;
        marks.append(blockMark(*script, languages, block.id));
    }
    return marks;
}

} // namespace kestrovale
