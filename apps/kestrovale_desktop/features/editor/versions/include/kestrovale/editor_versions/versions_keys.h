/*
 * Holds the object names that the editor's widgets carry and builds the ones that belong to a
 * single row, block or language. The fixed names are views onto string literals, so they cost no
 * allocation until a caller turns them into a QString, as setObjectName needs. Names with one
 * variable part go through keyed, while cell joins two such parts itself. A lookup that goes
 * through this header follows a changed string, but one that spells out the text itself stops
 * matching.
 */
#pragma once

#include <QString>
#include <QStringView>

namespace kestrovale::VersionsKeys {

// The object names by which other code and automated checks find the
// versions editor's parts; those with an id appended are built below.
inline constexpr QStringView editor = u"versions-editor";
inline constexpr QStringView add = u"versions-add";
inline constexpr QStringView close = u"versions-close";
inline constexpr QStringView frozen = u"versions-frozen";
inline constexpr QStringView original = u"versions-original";
inline constexpr QStringView madeBy = u"versions-made-by";
// Begins with the same text as the names accept builds, but those end in a number, so
// "versions-accept-all" and "versions-accept-0" stay apart.
inline constexpr QStringView acceptAll = u"versions-accept-all";
inline constexpr QStringView clearAll = u"versions-clear-all";
inline constexpr QStringView remove = u"versions-remove";
inline constexpr QStringView removeAsk = u"versions-remove-ask";
inline constexpr QStringView removeYes = u"versions-remove-yes";
inline constexpr QStringView clearAllAsk = u"versions-clear-all-ask";
inline constexpr QStringView clearAllYes = u"versions-clear-all-yes";
inline constexpr QStringView rows = u"versions-rows";
/// Where the translate row and its banners stand, above the rows.
inline constexpr QStringView translateSlot = u"versions-translate-slot";
// Several other names here begin with this text, such as the slot, the progress names and the
// per-block buttons, so a search must compare the whole name and not a prefix.
inline constexpr QStringView translate = u"versions-translate";
inline constexpr QStringView aiWhere = u"versions-ai-where";
inline constexpr QStringView aiSettings = u"versions-ai-settings";
inline constexpr QStringView aiHelp = u"versions-ai-help";
inline constexpr QStringView aiHelpCard = u"versions-ai-help-card";
inline constexpr QStringView aiHelpDone = u"versions-ai-help-done";
inline constexpr QStringView modelOffer = u"versions-model-offer";
inline constexpr QStringView modelDownload = u"versions-model-download";
inline constexpr QStringView translateProgress = u"versions-translate-progress";
inline constexpr QStringView translateProgressBar = u"versions-translate-progress-bar";
inline constexpr QStringView translateCancel = u"versions-translate-cancel";
inline constexpr QStringView translateNote = u"versions-translate-note";
inline constexpr QStringView paste = u"versions-paste";
inline constexpr QStringView saveEdit = u"versions-save-edit";
inline constexpr QStringView cancelEdit = u"versions-cancel-edit";
inline constexpr QStringView align = u"versions-align";
inline constexpr QStringView seam = u"versions-seam";
inline constexpr QStringView split = u"versions-split";
inline constexpr QStringView join = u"versions-join";
// One fixed name with no index, unlike moveUp, which builds a name for each index.
inline constexpr QStringView moveDown = u"versions-move-down";
inline constexpr QStringView unplaced = u"versions-unplaced";
inline constexpr QStringView cancelPaste = u"versions-cancel-paste";
inline constexpr QStringView done = u"versions-done";
inline constexpr QStringView keptOwnNotice = u"versions-kept-own";
inline constexpr QStringView picker = u"versions-picker";
inline constexpr QStringView pickerClose = u"versions-picker-close";
inline constexpr QStringView pasteCard = u"versions-paste-card";
inline constexpr QStringView pasteField = u"versions-paste-field";
inline constexpr QStringView pasteReport = u"versions-paste-report";
inline constexpr QStringView pasteEmpties = u"versions-paste-empties";
inline constexpr QStringView pasteGo = u"versions-paste-go";
inline constexpr QStringView pasteCancel = u"versions-paste-cancel";

// Joins the two parts with nothing between them, so the head has to end in its own hyphen:
// "versions-tab-" and "de" give "versions-tab-de". An empty id leaves the bare head.
inline QString keyed(QStringView head, const QString &id)
{
    return head.toString() + id;
}
inline QString tab(const QString &code)
{
    return keyed(u"versions-tab-", code);
}
// Takes text where its neighbours take a number, because a row can be named by block id or by
// index; a caller with an index converts it first.
inline QString row(const QString &blockIdOrIndex)
{
    return keyed(u"versions-row-", blockIdOrIndex);
}
// The names built from an index follow the position and not the block: when a block is inserted
// above, the block that had "versions-number-2" is then found as "versions-number-3".
inline QString number(qsizetype index)
{
    return keyed(u"versions-number-", QString::number(index));
}
inline QString mark(qsizetype index)
{
    return keyed(u"versions-mark-", QString::number(index));
}
inline QString keep(qsizetype index)
{
    return keyed(u"versions-keep-", QString::number(index));
}
inline QString accept(qsizetype index)
{
    return keyed(u"versions-accept-", QString::number(index));
}
inline QString clear(qsizetype index)
{
    return keyed(u"versions-clear-", QString::number(index));
}
/// A missing block's own "Translate".
inline QString translateBlock(qsizetype index)
{
    return keyed(u"versions-translate-", QString::number(index));
}
// Has its own head, so for index 4 "versions-translate-again-4" and translateBlock's
// "versions-translate-4" can be told apart.
inline QString translateAgain(qsizetype index)
{
    return keyed(u"versions-translate-again-", QString::number(index));
}
/// The text an engine is writing for a block, under its cell.
inline QString writing(qsizetype index)
{
    return keyed(u"versions-writing-", QString::number(index));
}
inline QString moveUp(qsizetype index)
{
    return keyed(u"versions-move-up-", QString::number(index));
}
/// The field of one block in one language, so each keeps its own.
inline QString cell(const QString &language, const QString &blockId)
{
    // Language "de" and block "b7" give "cell-de-b7". The language is part of the name because the
    // versions share their block ids; the id alone would give the same name in two languages.
    return QStringLiteral("cell-") + language + u'-' + blockId;
}
inline QString alignCell(qsizetype index)
{
    return keyed(u"align-", QString::number(index));
}

} // namespace kestrovale::VersionsKeys

namespace kestrovale {

/// The key of a language's row in the language picker.
inline QString versionLanguageKey(const QString &code)
{
    // Uses a different head from tab, so "versions-language-de" in the picker cannot be mistaken
    // for "versions-tab-de".
    return VersionsKeys::keyed(u"versions-language-", code);
}

} // namespace kestrovale
