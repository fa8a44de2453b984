#pragma once

#include "kestrovale/domain/script.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// One paragraph seen as a block of the script's translated versions.
struct ScriptBlock {
    QString id;
    qsizetype index = 0;
    ScriptParagraph paragraph;
    QString hash() const; ///< block hash of the paragraph's spoken text
};

enum class VersionBlockState { fine, stale, missing };

/// What a pasted translation did.
struct VersionPasteReport {
    qsizetype blockCount = 0;  ///< target blocks: non-blank paragraphs
    qsizetype pieceCount = 0;  ///< pasted pieces
    qsizetype placedCount = 0; ///< blocks that received a piece
    bool numbered = false;     ///< placed by their numbers
    QStringList unplaced;      ///< pieces that found no block, in pasted order
    friend bool operator==(const VersionPasteReport &, const VersionPasteReport &) = default;
};

struct VersionPasteResult {
    VersionPasteReport report;
    Script script;
};

/// How one block is written: by a person (touched, the default) or by a
/// machine engine; `src` defaults to the paragraph's current hash.
struct VersionBlockWrite {
    std::optional<QString> engine;
    std::optional<QString> src;
    bool touched = true;
};

/// A translated block as stored: line breaks made "\n", blank lines gone
/// (a block is one paragraph), trimmed.
QString versionBlockText(const QString &text);

/// The translated versions of a script, block by block. Every change
/// returns a new script; machine output never replaces a person's block.
class ScriptVersions
{
public:
    // Queries
    static bool hasBlocks(const Script &script);
    static QList<ScriptBlock> blocks(const Script &script);
    static QStringList versionLanguages(const Script &script);
    static std::optional<ScriptVersion> versionOf(const Script &script, const QString &language);
    static QList<std::optional<QString>> versionTexts(const Script &script, const QString &language);
    static QStringList staleBlocks(const Script &script, const QString &language);
    static QStringList missingBlocks(const Script &script, const QString &language);
    static QStringList machineBlocks(const Script &script, const QString &language);
    static VersionBlockState versionBlockState(const Script &script, const QString &language,
                                               const QString &blockId);
    /// Block hash (`src`) to identifier of every version block whose
    /// identifier is not in `carried`; the later block wins a shared hash.
    static QHash<QString, QString> versionOrphans(const Script &script, const QSet<QString> &carried);
    static bool sameBlockStructure(const Script &script, const Script &other);

    // Changes
    static Script withBlocks(const Script &script);
    static Script withVersion(const Script &script, const ScriptVersion &version);
    static Script withoutVersion(const Script &script, const QString &language);
    static Script withVersionBlock(const Script &script, const QString &language, const QString &blockId,
                                   const QString &text, const VersionBlockWrite &write = {});
    static Script withoutVersionBlock(const Script &script, const QString &language, const QString &blockId);
    static Script withBlockCurrent(const Script &script, const QString &language, const QString &blockId);
    static VersionPasteResult pasteVersion(const Script &script, const QString &language,
                                           const QString &pasted);
};

} // namespace kestrovale
