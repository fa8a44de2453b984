/*
 * Works out what the versions editor shows from a script, with no widgets involved. It gives the
 * symbols and tab parts for the state of a version, the engine behind it, the ordered languages to
 * pick from, and a preview of a paste. The preview runs the paste on a script it only reads and
 * looks at the result, so both the card and the list of emptied blocks come from the real paste
 * rules.
 */
#include "kestrovale/editor_versions/versions_view_rules.h"

#include "kestrovale/domain/script_versions.h"

#include <QSet>

#include <algorithm>

namespace kestrovale {

// A block without a mark gives an empty string.
QString versionMarkSymbol(VersionMark::Kind mark)
{
    switch (mark) {
    case VersionMark::missing:
        return QStringLiteral("○");
    case VersionMark::stale:
        return QStringLiteral("◐");
    case VersionMark::machine:
        return QStringLiteral("✦");
    case VersionMark::none:
        break;
    }
    return {};
}

// The language code comes first and is there even when all counts are zero. For "de" with 2 stale,
// 0 missing and 1 machine block the parts are "DE", "  ◐2" and "  ✦1".
QList<VersionTabPart> versionTabParts(const QString &language, const VersionTally &tally)
{
    QList<VersionTabPart> parts{{VersionTabPart::code, language.toUpper()}};
    const auto count = [&](VersionTabPart::Kind kind, const QString &symbol, qsizetype value) {
        if (value > 0)
            parts.append({kind, QStringLiteral("  ") + symbol + QString::number(value)});
    };
    count(VersionTabPart::stale, QStringLiteral("◐"), tally.stale);
    count(VersionTabPart::missing, QStringLiteral("○"), tally.missing);
    count(VersionTabPart::machine, QStringLiteral("✦"), tally.machine);
    return parts;
}

std::optional<QString> versionMadeByEngine(const Script &script, const QString &language)
{
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(script, language);
    if (!version)
        return std::nullopt;
    // The first block that names an engine decides. The engine stored on the version is used only
    // when no block names one and the version still has machine blocks.
    for (const auto &[id, block] : version->blocks)
        if (block.engine)
            return block.engine;
    if (!ScriptVersions::machineBlocks(script, language).isEmpty())
        return version->engine;
    return std::nullopt;
}

QList<VersionPickerEntry> versionPickerEntries(const Script &script, const QString &original,
                                               bool forOriginal, const QString &detected,
                                               const QString &interfaceLanguage)
{
    // The original and the languages that already have a version are not offered again.
    QSet<QString> taken{original};
    for (const QString &code : ScriptVersions::versionLanguages(script))
        taken.insert(code);
    QList<VersionPickerEntry> entries;
    for (const LanguageRegistryEntry &language : LanguageRegistry::entries()) {
        if (taken.contains(language.code))
            continue;
        // The lowest rank comes first and the first match wins: with "de" both detected and the
        // interface language, it gets 0 when picking the original and 1 otherwise.
        int rank = 3;
        if (forOriginal && language.code == detected)
            rank = 0;
        else if (language.code == interfaceLanguage)
            rank = 1;
        else if (language.code == u"en")
            rank = 2;
        entries.append({language, rank});
    }
    // Within a rank the English names decide, ignoring case; equal names keep the order of the
    // registry.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const VersionPickerEntry &a, const VersionPickerEntry &b) {
                         if (a.rank != b.rank)
                             return a.rank < b.rank;
                         return a.language.englishName.compare(b.language.englishName, Qt::CaseInsensitive)
                             < 0;
                     });
    return entries;
}

QString versionLanguageName(const QString &code)
{
    const std::optional<LanguageRegistryEntry> entry = LanguageRegistry::byCode(code);
    // A code the registry does not know is shown as it is.
    return entry ? entry->nativeName : code;
}

// Compares the version before and after a trial paste and returns the ids of blocks marked as
// touched that the paste would leave without an entry, in script order.
QStringList handBlocksEmptiedByPaste(const Script &script, const QString &language, const QString &text)
{
    const std::optional<ScriptVersion> before = ScriptVersions::versionOf(script, language);
    if (!before || text.trimmed().isEmpty())
        return {};
    const VersionPasteResult pasted = ScriptVersions::pasteVersion(script, language, text);
    // When nothing is placed, versionPasteCardState sets canAdd to false, so there is no loss to
    // report.
    if (pasted.report.placedCount == 0)
        return {};
    const std::optional<ScriptVersion> after = ScriptVersions::versionOf(pasted.script, language);
    QStringList emptied;
    for (const ScriptBlock &block : ScriptVersions::blocks(script)) {
        const VersionBlock *was = before->blocks.find(block.id);
        if (was && was->touched && !(after && after->blocks.contains(block.id)))
            emptied.append(block.id);
    }
    return emptied;
}

VersionPasteCardState versionPasteCardState(const Script &script, const QString &original,
                                            const QString &language, const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    const VersionPasteReport report = ScriptVersions::pasteVersion(script, language, text).report;
    VersionPasteCardState state;
    // An English original with 4 blocks and a German paste of 3 pieces reads "EN 4 · DE 3".
    state.line = original.toUpper() + u' ' + QString::number(report.blockCount) + QStringLiteral(" · ")
        + language.toUpper() + u' ' + QString::number(report.pieceCount);
    // Equal counts are not enough: a piece that found no place also makes the paste uneven.
    state.uneven = report.blockCount != report.pieceCount || !report.unplaced.isEmpty();
    state.canAdd = report.placedCount > 0;
    // This runs the trial paste a second time, so each call with text that has a version behind it
    // pastes twice.
    state.emptiedByHand = handBlocksEmptiedByPaste(script, language, text);
    return state;
}

} // namespace kestrovale
