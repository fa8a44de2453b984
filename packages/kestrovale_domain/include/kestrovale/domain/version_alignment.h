#pragma once

#include "kestrovale/domain/script_versions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

struct VersionAlignmentPaste;

/// The editable correction of a pasted translation that did not line up:
/// one cell per target block with the text assigned to it, the texts that
/// found no block yet, and the place where the mismatch most likely starts.
/// Every change keeps one cell per block, letting texts fall off the end
/// into `unplaced` or pulling them in from it.
class VersionAlignment
{
public:
    QString lang;
    std::optional<ScriptVersion> previous; ///< restored by cancel
    QStringList blockIds;
    QStringList sources;
    QList<std::optional<QString>> cells;
    QStringList unplaced;
    qsizetype pieceCount = 0;
    bool numbered = false;
    qsizetype seam = 0;

    /// Pastes and, unless the paste lined up by itself, opens an alignment.
    static VersionAlignmentPaste paste(const Script &script, const QString &language, const QString &text);
    static qsizetype suspectSeam(const QList<std::optional<QString>> &cells, const QStringList &sources);
    /// Where a text is best cut in two: the sentence boundary nearest its
    /// middle, else the white space nearest it; none for a single word.
    static std::optional<qsizetype> splitPoint(const QString &text);

    VersionAlignment split(qsizetype index, qsizetype offset) const;
    VersionAlignment join(qsizetype index) const;
    VersionAlignment moveUp(qsizetype index) const;
    VersionAlignment moveDown(qsizetype index) const;
    VersionAlignment edit(qsizetype index, const QString &text) const;

    qsizetype filled() const;
    bool lined() const;

    Script apply(const Script &script) const;
    Script cancel(const Script &script) const;

    friend bool operator==(const VersionAlignment &, const VersionAlignment &) = default;

private:
    VersionAlignment changed(std::optional<QList<std::optional<QString>>> newCells,
                             std::optional<qsizetype> newSeam, std::optional<QStringList> newUnplaced) const;
};

struct VersionAlignmentPaste {
    std::optional<VersionAlignment> alignment;
    VersionPasteReport report;
    Script script;
};

} // namespace kestrovale
