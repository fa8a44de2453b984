/*
 * Stores translated versions of a script as blocks keyed by paragraph identifier, and reports
 * which blocks are missing, stale or still unconfirmed. A block's src holds the hash of the
 * paragraph text it was written for, so comparing it with the present hash shows whether that text
 * has changed since. Identifiers run parallel to the paragraphs, which hasBlocks checks before the
 * two lists are indexed together. The writers leave the given script alone and return a copy;
 * block edits end in withVersion, which puts the changed version back.
 */
#include "kestrovale/domain/script_versions.h"

#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/domain/script_blocks.h"

namespace kestrovale {
namespace {

// The paragraph index carrying each block identifier.
QHash<QString, qsizetype> indexOfBlocks(const Script &script)
{
    QHash<QString, qsizetype> index;
    if (!ScriptVersions::hasBlocks(script))
        return index;
    const QStringList &ids = *script.blockIds();
    // Should an identifier repeat, the later paragraph takes its place in the index.
    for (qsizetype i = 0; i < ids.size(); ++i)
        index.insert(ids[i], i);
    return index;
}

// Accepts "§ 12", "[12]", "12." and "12)" at the start of a text, but only before white space or
// the end: "3. Go" gives 3, while "3.5 km" gives nothing.
std::optional<qint64> numberMark(const QString &text)
{
    static const EcmaRegex mark(u"^\\s*(?:\u00A7\\s*(\\d+)|\\[(\\d+)\\]|(\\d+)[.)])(?=\\s|$)");
    const auto match = mark.match(text);
    if (!match)
        return std::nullopt;
    for (int group = 1; group <= 3; ++group) {
        if (match->hasGroup(group)) {
            bool ok = false;
            const qint64 number = match->capturedView(group).toLongLong(&ok);
            // Digits too many for a qint64 count as no number, not as 0.
            return ok ? std::optional<qint64>(number) : std::nullopt;
        }
    }
    return std::nullopt;
}

// The numbers of all texts, when every text carries one and none repeats.
std::optional<QList<qint64>> distinctNumbers(const QStringList &texts)
{
    QList<qint64> numbers;
    QSet<qint64> seen;
    for (const QString &text : texts) {
        const std::optional<qint64> number = numberMark(text);
        if (!number || seen.contains(*number))
            return std::nullopt;
        seen.insert(*number);
        numbers.append(*number);
    }
    // An empty list of texts yields an empty list, not nullopt, so pasteVersion tests for that
    // case itself.
    return numbers;
}

// Null covers both a language without a version and a version without this block, so callers need
// a single test.
const VersionBlock *blockOf(const std::optional<ScriptVersion> &version, const QString &blockId)
{
    return version ? version->blocks.find(blockId) : nullptr;
}

// Identifiers, in paragraph order, of the blocks for which the predicate
// holds, given the block and its version block (or null).
template <typename Predicate>
QStringList blocksWhere(const Script &script, const QString &language, Predicate predicate)
{
    QStringList ids;
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(script, language);
    for (const ScriptBlock &block : ScriptVersions::blocks(script)) {
        if (predicate(block, blockOf(version, block.id)))
            ids.append(block.id);
    }
    return ids;
}

} // namespace

QString ScriptBlock::hash() const
{
    return blockHash(paragraph.text);
}

// Makes the text fit one paragraph by reducing blank lines inside it to a single line feed: "a\n
// \nb" becomes "a\nb".
QString versionBlockText(const QString &text)
{
    static const EcmaRegex blankLines(u"\\n[ \\t]*(?:\\n[ \\t]*)+");
    QString normalized = text;
    // Pairs go first. Otherwise "a\r\n  b" would turn into two line feeds, be taken for a blank
    // line, and lose the indent before "b".
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    const std::vector<EcmaRegex::Match> runs = blankLines.matchAll(normalized);
    // Replacing from the back keeps the start positions of the earlier runs valid while the text
    // shrinks.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        normalized.replace(run->start(), run->length(), QStringLiteral("\n"));
    return trimText(normalized);
}

// Identifiers whose count differs from the paragraphs are treated as if there were none, since
// they could not be paired by position.
bool ScriptVersions::hasBlocks(const Script &script)
{
    return script.blockIds() && script.blockIds()->size() == script.paragraphs().size();
}

QList<ScriptBlock> ScriptVersions::blocks(const Script &script)
{
    QList<ScriptBlock> result;
    // With nothing returned here, blocksWhere reports no blocks at all, rather than every
    // paragraph as missing.
    if (!hasBlocks(script))
        return result;
    const QStringList &ids = *script.blockIds();
    const QList<ScriptParagraph> &paragraphs = script.paragraphs();
    result.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        result.append(ScriptBlock{ids[i], i, paragraphs[i]});
    return result;
}

QStringList ScriptVersions::versionLanguages(const Script &script)
{
    QStringList languages;
    for (const ScriptVersion &version : script.versions())
        languages.append(version.lang);
    return languages;
}

// Hands out a copy; changes to it reach a script only through withVersion.
std::optional<ScriptVersion> ScriptVersions::versionOf(const Script &script, const QString &language)
{
    for (const ScriptVersion &version : script.versions()) {
        if (version.lang == language)
            return version;
    }
    return std::nullopt;
}

QList<std::optional<QString>> ScriptVersions::versionTexts(const Script &script, const QString &language)
{
    // Starts with one empty entry per paragraph, so the result can be indexed like the paragraphs
    // even when nothing is translated.
    QList<std::optional<QString>> texts(script.paragraphs().size());
    if (!hasBlocks(script))
        return texts;
    const std::optional<ScriptVersion> version = versionOf(script, language);
    const QStringList &ids = *script.blockIds();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (const VersionBlock *block = blockOf(version, ids[i]))
            texts[i] = block->text;
    }
    return texts;
}

QStringList ScriptVersions::staleBlocks(const Script &script, const QString &language)
{
    // A paragraph with no written block is missing, not stale, so the two lists never overlap.
    return blocksWhere(script, language, [](const ScriptBlock &block, const VersionBlock *written) {
        return written && written->src != block.hash();
    });
}

QStringList ScriptVersions::missingBlocks(const Script &script, const QString &language)
{
    // Blank paragraphs need no translation; pasteVersion passes over them too.
    return blocksWhere(script, language, [](const ScriptBlock &block, const VersionBlock *written) {
        return !written && !isBlankText(block.paragraph.text);
    });
}

QStringList ScriptVersions::machineBlocks(const Script &script, const QString &language)
{
    // Pasting and withBlockCurrent both set touched, so blocks that went through either are not
    // listed here.
    return blocksWhere(script, language, [](const ScriptBlock &, const VersionBlock *written) {
        return written && !written->touched;
    });
}

VersionBlockState ScriptVersions::versionBlockState(const Script &script, const QString &language,
                                                    const QString &blockId)
{
    const VersionBlock *written = blockOf(versionOf(script, language), blockId);
    if (!written)
        return VersionBlockState::missing;
    const QHash<QString, qsizetype> index = indexOfBlocks(script);
    const auto paragraph = index.constFind(blockId);
    // A block whose paragraph is gone may still be stored, yet it reads as missing.
    if (paragraph == index.cend())
        return VersionBlockState::missing;
    return written->src == blockHash(script.paragraphs()[*paragraph].text) ? VersionBlockState::fine
                                                                           : VersionBlockState::stale;
}

// Maps the source hash of each uncarried block to its identifier, which lets realign recognize a
// returning paragraph by its text. When two such blocks share a hash, the later one wins.
QHash<QString, QString> ScriptVersions::versionOrphans(const Script &script, const QSet<QString> &carried)
{
    QHash<QString, QString> orphans;
    for (const ScriptVersion &version : script.versions()) {
        for (const auto &[id, block] : version.blocks) {
            if (!carried.contains(id))
                orphans.insert(block.src, id);
        }
    }
    return orphans;
}

bool ScriptVersions::sameBlockStructure(const Script &script, const Script &other)
{
    if (script.paragraphs().size() != other.paragraphs().size())
        return false;
    // Without usable identifiers on both sides, equal paragraph counts are all that can be
    // compared.
    if (!hasBlocks(script) || !hasBlocks(other))
        return true;
    const QStringList &mine = *script.blockIds();
    const QStringList &theirs = *other.blockIds();
    const QSet<QString> myIds(mine.cbegin(), mine.cend());
    // A new identifier in place of an old one is accepted, a known one in another place is not:
    // against a, b, c the order a, x, c passes and a, c, b fails.
    for (qsizetype i = 0; i < mine.size(); ++i) {
        if (mine[i] != theirs[i] && myIds.contains(theirs[i]))
            return false; // an identifier moved
    }
    return true;
}

Script ScriptVersions::withBlocks(const Script &script)
{
    if (hasBlocks(script))
        return script;
    // The empty set means no identifier counts as carried, so the blocks of all stored versions
    // are offered for matching by hash.
    const QStringList ids = BlockIds::realign(script.paragraphs(), {}, {}, versionOrphans(script, {}));
    return script.copyWith({.blockIds = Replace<QStringList>::with(ids)});
}

Script ScriptVersions::withVersion(const Script &script, const ScriptVersion &version)
{
    const Script withIds = withBlocks(script);
    QList<ScriptVersion> versions = withIds.versions();
    bool replaced = false;
    for (ScriptVersion &existing : versions) {
        if (existing.lang == version.lang) {
            // Replacing in place keeps the order of the languages; a new language goes to the end.
            existing = version;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        versions.append(version);
    return withIds.copyWith({.versions = versions});
}

Script ScriptVersions::withoutVersion(const Script &script, const QString &language)
{
    QList<ScriptVersion> versions = script.versions();
    versions.removeIf([&](const ScriptVersion &version) { return version.lang == language; });
    return script.copyWith({.versions = versions});
}

Script ScriptVersions::withVersionBlock(const Script &script, const QString &language, const QString &blockId,
                                        const QString &text, const VersionBlockWrite &write)
{
    const Script s = withBlocks(script);
    const QHash<QString, qsizetype> index = indexOfBlocks(s);
    const auto paragraph = index.constFind(blockId);
    if (paragraph == index.cend())
        return script;
    const QString blockText = versionBlockText(text);
    // Empty blocks are not stored: blank text removes the block.
    if (blockText.isEmpty())
        return withoutVersionBlock(s, language, blockId);

    ScriptVersion version = versionOf(s, language).value_or(ScriptVersion{language, write.engine, {}});
    const VersionBlock *existing = version.blocks.find(blockId);
    if (!write.touched && existing && existing->touched)
        return s; // machine output never replaces a person's block
    const std::optional<QString> engine = write.touched ? std::nullopt : write.engine;
    // A caller can pass the hash of the text it worked from. If the paragraph has changed
    // meanwhile, the block is stored but shows up in staleBlocks at once.
    version.blocks.insert(blockId,
                          VersionBlock{blockText,
                                       write.src.value_or(blockHash(s.paragraphs()[*paragraph].text)),
                                       write.touched, engine});
    // A person's edit leaves the engine already named on the version as it was.
    if (engine)
        version.engine = engine;
    return withVersion(s, version);
}

Script ScriptVersions::withoutVersionBlock(const Script &script, const QString &language,
                                           const QString &blockId)
{
    std::optional<ScriptVersion> version = versionOf(script, language);
    if (!version || !version->blocks.contains(blockId))
        return script;
    // Removing the last block leaves an empty version, so the language stays listed until
    // withoutVersion drops it.
    version->blocks.remove(blockId);
    return withVersion(script, *version);
}

// Confirms the written text as it stands: src moves to the present paragraph and touched is set,
// so later machine writes with text leave it alone.
Script ScriptVersions::withBlockCurrent(const Script &script, const QString &language, const QString &blockId)
{
    std::optional<ScriptVersion> version = versionOf(script, language);
    const VersionBlock *block = blockOf(version, blockId);
    const QHash<QString, qsizetype> index = indexOfBlocks(script);
    const auto paragraph = index.constFind(blockId);
    if (!block || paragraph == index.cend())
        return script;
    const QString current = blockHash(script.paragraphs()[*paragraph].text);
    if (block->src == current && block->touched)
        return script;
    VersionBlock confirmed = *block;
    confirmed.src = current;
    confirmed.touched = true;
    version->blocks.insert(blockId, confirmed);
    return withVersion(script, *version);
}

// Builds the language's version anew from the pasted pieces, placed by number or else by order. It
// replaces the former version whole, including blocks that no piece reaches.
VersionPasteResult ScriptVersions::pasteVersion(const Script &script, const QString &language,
                                                const QString &pasted)
{
    const Script s = withBlocks(script);
    QList<ScriptBlock> targets;
    QStringList targetTexts;
    for (const ScriptBlock &block : blocks(s)) {
        if (!isBlankText(block.paragraph.text)) {
            targets.append(block);
            targetTexts.append(block.paragraph.text);
        }
    }
    QStringList pieces;
    for (const QString &raw : ScriptParagraph::splitRaw(pasted)) {
        const QString piece = versionBlockText(ScriptParagraph::parse(raw).text);
        if (!piece.isEmpty())
            pieces.append(piece);
    }

    VersionPasteReport report;
    report.blockCount = targets.size();
    report.pieceCount = pieces.size();
    // A lone piece is placed by order even if it opens with a number.
    const std::optional<QList<qint64>> pieceNumbers = pieces.size() >= 2 ? distinctNumbers(pieces)
                                                                         : std::nullopt;
    report.numbered = pieceNumbers.has_value();

    // Target position for each piece, or -1 when it finds none.
    QList<qsizetype> placement(pieces.size(), -1);
    if (pieceNumbers) {
        const std::optional<QList<qint64>> targetNumbers = targets.isEmpty() ? std::nullopt
                                                                             : distinctNumbers(targetTexts);
        // Paragraphs with distinct numbers of their own are matched by these; otherwise the number
        // is a position from 1, so "[3]" goes to the third non-blank paragraph, t = 2.
        QHash<qint64, qsizetype> byKey;
        for (qsizetype t = 0; t < targets.size(); ++t)
            byKey.insert(targetNumbers ? (*targetNumbers)[t] : t + 1, t);
        for (qsizetype p = 0; p < pieces.size(); ++p)
            placement[p] = byKey.value((*pieceNumbers)[p], -1);
    } else {
        // Surplus pieces stay unplaced: five pieces for three targets leave two.
        for (qsizetype p = 0; p < pieces.size(); ++p)
            placement[p] = p < targets.size() ? p : -1;
    }

    ScriptVersion version{language, std::nullopt, {}};
    for (qsizetype p = 0; p < pieces.size(); ++p) {
        if (placement[p] < 0) {
            report.unplaced.append(pieces[p]);
            continue;
        }
        const ScriptBlock &target = targets[placement[p]];
        // The piece keeps its number mark in the stored text, and starts out current and touched.
        version.blocks.insert(target.id, VersionBlock{pieces[p], target.hash(), true, std::nullopt});
    }
    // Piece numbers and positions are distinct, so no two pieces share a target position.
    report.placedCount = version.blocks.size();
    return {report, withVersion(s, version)};
}

} // namespace kestrovale
